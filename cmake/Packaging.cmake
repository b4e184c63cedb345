# Installation and the Debian package of the toolkit.
#
# `cmake --install <build> --prefix <dir>` puts the three programs in
# <dir>/bin, their manual pages in <dir>/share/man/man1, their bash
# completions in <dir>/share/bash-completion/completions and the copyright
# and changelog in <dir>/share/doc/textkit. `cpack` (or the `package`
# target) makes textkit_<version>_<arch>.deb of the same files under /usr,
# with the package's lintian overrides.

include(GNUInstallDirs)

install(TARGETS lexomat scrmeter permutix
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripping install (`cmake --install --strip`, and CPack, which strips
# the package's files) also drops the compilers' .comment and .note
# sections, which a program never reads, as Debian's own stripping does.
if(CMAKE_STRIP)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      foreach(program lexomat scrmeter permutix)
        execute_process(COMMAND \"${CMAKE_STRIP}\"
            --remove-section=.comment --remove-section=.note
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
          RESULT_VARIABLE stripped)
        if(NOT stripped EQUAL 0)
          message(FATAL_ERROR \"cannot strip \${program}\")
        endif()
      endforeach()
    endif()")
endif()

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

# Compresses SRC into OUT_DIR/NAME.gz (or copies it there as NAME without
# gzip) at build time; the file made is appended to the list OUTPUTS.
function(textkit_compressed src out_dir name outputs)
  if(TEXTKIT_GZIP)
    set(_out ${out_dir}/${name}.gz)
    add_custom_command(
      OUTPUT ${_out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
      # Written to a temporary name first, so that an interrupted build never
      # leaves a truncated file that looks up to date.
      COMMAND ${TEXTKIT_GZIP} -9n -c ${src} > ${_out}.tmp
      COMMAND ${CMAKE_COMMAND} -E rename ${_out}.tmp ${_out}
      DEPENDS ${src}
      COMMENT "Compressing ${name}"
      VERBATIM)
  else()
    set(_out ${out_dir}/${name})
    add_custom_command(
      OUTPUT ${_out}
      COMMAND ${CMAKE_COMMAND} -E copy ${src} ${_out}
      DEPENDS ${src}
      VERBATIM)
  endif()
  set(${outputs} ${${outputs}} ${_out} PARENT_SCOPE)
endfunction()

set(_textkit_man_outputs)
foreach(page IN LISTS TEXTKIT_MAN_PAGES)
  textkit_compressed(${TEXTKIT_MAN_SOURCE_DIR}/${page}.1 ${TEXTKIT_MAN_BUILD_DIR}
    ${page}.1 _textkit_man_outputs)
endforeach()
add_custom_target(textkit_manpages ALL DEPENDS ${_textkit_man_outputs})

install(FILES ${_textkit_man_outputs}
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# ---- Bash completion ----
# Where bash-completion looks for a command's completion on demand: in
# share/ of /usr (the package), /usr/local (the default prefix) and
# ~/.local, and of any prefix whose share/ is in XDG_DATA_DIRS.
install(FILES
    ${PROJECT_SOURCE_DIR}/completions/lexomat
    ${PROJECT_SOURCE_DIR}/completions/scrmeter
    ${PROJECT_SOURCE_DIR}/completions/permutix
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# ---- Copyright and changelog ----
# share/doc/textkit/copyright in Debian's machine-readable format, made from
# LICENSE at configure time so the two can never disagree: the holder and
# year from its copyright line, the licence's text below it (Debian's name
# for this MIT text is "Expat").
set(_textkit_licence_file ${PROJECT_SOURCE_DIR}/LICENSE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_textkit_licence_file})
file(READ ${_textkit_licence_file} _licence)
if(NOT _licence MATCHES "\nCopyright \\(c\\) ([0-9]+) ([^\n]+)\n")
  message(FATAL_ERROR "LICENSE has no line 'Copyright (c) YEAR HOLDER'")
endif()
set(_licence_year ${CMAKE_MATCH_1})
set(_licence_holder ${CMAKE_MATCH_2})
string(FIND "${_licence}" "Permission is hereby granted" _at)
if(_at LESS 0)
  message(FATAL_ERROR "LICENSE does not hold the MIT licence's text")
endif()
string(SUBSTRING "${_licence}" ${_at} -1 _licence_text)
string(STRIP "${_licence_text}" _licence_text)
# Continuation lines start with a blank; an empty line is written " .".
string(REPLACE "\n\n" "\n.\n" _licence_text "${_licence_text}")
string(REPLACE "\n" "\n " _licence_text "${_licence_text}")
set(TEXTKIT_COPYRIGHT_FILE ${PROJECT_BINARY_DIR}/doc/copyright)
file(CONFIGURE OUTPUT ${TEXTKIT_COPYRIGHT_FILE} CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: textkit

Files: *
Copyright: ${_licence_year} ${_licence_holder}
License: Expat

License: Expat
 ${_licence_text}
" @ONLY)

# The Debian changelog, compressed as Debian ships it. Its newest entry
# names this version (the package test checks that it does).
set(_textkit_doc_outputs)
textkit_compressed(${PROJECT_SOURCE_DIR}/packaging/debian/changelog
  ${PROJECT_BINARY_DIR}/doc changelog _textkit_doc_outputs)
add_custom_target(textkit_docs ALL DEPENDS ${_textkit_doc_outputs})
install(FILES ${TEXTKIT_COPYRIGHT_FILE} ${_textkit_doc_outputs}
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# lintian's overrides, with the reason for each: in the package only, as
# the component "debian", which a plain `cmake --install` leaves out.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME textkit
  COMPONENT debian
  EXCLUDE_FROM_ALL)
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${PROJECT_BINARY_DIR};textkit;Unspecified;/"
  "${PROJECT_BINARY_DIR};textkit;debian;/")

# ---- Debian package ----
set(CPACK_PACKAGE_NAME textkit)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "textkit developers")
set(CPACK_PACKAGE_CONTACT "textkit developers <textkit@localhost>")
# Debian's form: a synopsis (a phrase, no full stop, under 80 characters),
# then a long description for someone choosing a package; lines that start
# with a blank (the list below) are shown as they are.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "text utilities for the terminal: word frequencies, screen ruler, replacer")
set(CPACK_PACKAGE_DESCRIPTION
"textkit gathers three small, independent utilities for people who work
with plain text documents in a terminal:

 * lexomat, an interactive word-frequency analyser: it extracts the words
   of a document, puts their capitals right, and pages through the
   alphabetical list of the different words with their frequencies;
   with --list it writes the same listing for scripts.
 * scrmeter, an on-screen ruler over the text already on the terminal: it
   moves a cursor over the screen, shows rows, columns and the number of
   cells travelled, records counts and keeps a copy of the screen's text.
 * permutix, a binary-safe streaming search-and-replace filter for pipes,
   with its own quoting and escapes: it strips CR-LF pairs, counts a byte
   sequence or replaces one string with another.

Each program has a manual page and bash completion.")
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
