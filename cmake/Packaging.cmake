# Installation and the Debian package of the toolkit.
#
# `cmake --install <build> --prefix <dir>` puts the three programs in
# <dir>/bin and their manual pages in <dir>/share/man/man1. `cpack` (or the
# `package` target) makes textkit_<version>_<arch>.deb of the same files
# under /usr.

include(GNUInstallDirs)

install(TARGETS lexomat scrmeter permutix
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# ---- Manual pages ----
# Debian ships manual pages compressed with `gzip -9n`: -n leaves the name and
# the time stamp out of the header, so the same page always gives the same
# bytes and the package is reproducible. man reads .gz pages directly, so
# the plain install gets the same files. Without gzip the pages are installed
# as they are.
set(TEXTKIT_MAN_PAGES lexomat scrmeter permutix)
set(TEXTKIT_MAN_SOURCE_DIR ${PROJECT_SOURCE_DIR}/man)
set(TEXTKIT_MAN_BUILD_DIR ${PROJECT_BINARY_DIR}/man)

find_program(TEXTKIT_GZIP gzip)
if(TEXTKIT_GZIP)
  set(TEXTKIT_MAN_SUFFIX ".gz")
else()
  set(TEXTKIT_MAN_SUFFIX "")
  message(STATUS "gzip not found: the manual pages are installed uncompressed")
endif()

set(_textkit_man_outputs)
foreach(page IN LISTS TEXTKIT_MAN_PAGES)
  set(_src ${TEXTKIT_MAN_SOURCE_DIR}/${page}.1)
  if(TEXTKIT_GZIP)
    set(_out ${TEXTKIT_MAN_BUILD_DIR}/${page}.1.gz)
    add_custom_command(
      OUTPUT ${_out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${TEXTKIT_MAN_BUILD_DIR}
      # Written to a temporary name first, so that an interrupted build never
      # leaves a truncated page that looks up to date.
      COMMAND ${TEXTKIT_GZIP} -9n -c ${_src} > ${_out}.tmp
      COMMAND ${CMAKE_COMMAND} -E rename ${_out}.tmp ${_out}
      DEPENDS ${_src}
      COMMENT "Compressing manual page ${page}(1)"
      VERBATIM)
  else()
    set(_out ${TEXTKIT_MAN_BUILD_DIR}/${page}.1)
    add_custom_command(
      OUTPUT ${_out}
      COMMAND ${CMAKE_COMMAND} -E copy ${_src} ${_out}
      DEPENDS ${_src}
      VERBATIM)
  endif()
  list(APPEND _textkit_man_outputs ${_out})
endforeach()
add_custom_target(textkit_manpages ALL DEPENDS ${_textkit_man_outputs})

install(FILES ${_textkit_man_outputs}
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# ---- Debian package ----
set(CPACK_PACKAGE_NAME textkit)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "textkit developers")
set(CPACK_PACKAGE_CONTACT "textkit developers <textkit@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "terminal text utilities: word frequencies, screen ruler, byte replacer")
set(CPACK_PACKAGE_DESCRIPTION
"textkit is a toolkit of three small text utilities for the terminal.

lexomat is an interactive word-frequency analyser: it reads a plain text
document, extracts its words, puts their capitals right, and pages through
the alphabetical list of the different words with their frequencies. With
--list it writes the same listing for scripts.

scrmeter is an on-screen ruler over the text already on the terminal: it
moves a cursor over the screen, shows rows, columns and the number of cells
travelled, records counts and saves a copy of the screen text.

permutix is a binary-safe streaming search-and-replace filter with its own
quoting and escapes, for stripping CR-LF pairs, counting a byte sequence or
replacing text in a pipe.")
set(CPACK_STRIP_FILES ON)

find_program(TEXTKIT_DPKG dpkg)
if(TEXTKIT_DPKG)
  set(CPACK_GENERATOR DEB)
  execute_process(COMMAND ${TEXTKIT_DPKG} --print-architecture
    OUTPUT_VARIABLE _textkit_deb_arch
    OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE _textkit_deb_arch_status)
  if(_textkit_deb_arch_status EQUAL 0 AND _textkit_deb_arch)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${_textkit_deb_arch})
  endif()
else()
  # Not a Debian system: a plain archive of the installed tree instead.
  set(CPACK_GENERATOR TGZ)
endif()

# textkit_<version>_<arch>.deb, the name Debian's tools give a package.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "textkit developers <textkit@localhost>")
# The run-time dependencies (libc6, libstdc++6, ...) are read off the
# programs by dpkg-shlibdeps, so they always match what was linked.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Control files with the modes dpkg expects (0644; 0755 for scripts).
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# `package_source` makes a tarball of the source tree; leave out what git
# ignores (build trees, benchmark data) and git itself (a directory, or the
# file that stands for it in a worktree).
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES
  "/\\.git(/|$)" "/build/" "/build-[^/]*/" "/out/" "/\\.cache/" "/bench/data/"
  "/fuzz/corpus-work/" "/__pycache__/" "\\.swp$")

# CPack writes these values into CPackConfig.cmake, which it reads back as
# CMake code: without this, the backslashes of the patterns above come back
# as unknown escapes ("\.") and the description's quotes would end strings.
set(CPACK_VERBATIM_VARIABLES ON)

# Only the installed files go into the package; the build tree's tests and
# benchmarks have no install rules of their own.
include(CPack)
