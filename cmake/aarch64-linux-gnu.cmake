# Cross-building for arm64 (aarch64) on a Debian x86-64 machine, with
# Debian's cross compiler (g++-aarch64-linux-gnu) and the arm64 libraries
# installed side by side with the machine's own (multiarch: dpkg
# --add-architecture arm64, then libutf8proc-dev:arm64 and the like).
# scripts/test-arm64 installs both and uses this file:
#
#   cmake -S . -B build/arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
#
# The tests run under qemu-user: CTest starts each test program through
# the emulator, and so does the listing of a GoogleTest program's cases.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_STRIP aarch64-linux-gnu-strip)

# The arm64 libraries live in the machine's own tree under
# /usr/lib/aarch64-linux-gnu, found through the library architecture; the
# cross compiler's own C library lives in /usr/aarch64-linux-gnu. The
# machine's x86-64 libraries (/usr/lib/x86_64-linux-gnu) are never searched.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# pkg-config (utf8proc) reads the arm64 package files only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# The programs load the arm64 C library and libstdc++ of the multiarch tree
# (libc6:arm64 puts the loader at /lib/ld-linux-aarch64.so.1), so qemu needs
# no prefix of its own. With -L /usr/aarch64-linux-gnu, the cross compiler's
# copy, qemu 7.2 hung tests that start a thread and sleep in it.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static)
