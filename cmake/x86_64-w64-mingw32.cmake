# SPDX-License-Identifier: MIT
# Cross-building for 64-bit Windows with Debian's MinGW-w64 (the posix threads
# variant, g++-mingw-w64-x86-64-posix); CTest runs the built tests under Wine.
#   cmake -S . -B build/win --toolchain cmake/x86_64-w64-mingw32.cmake -DPYTAGORAS_GUI=OFF
#
# Every program is linked statically (-static): the C++ and GCC run-time and
# winpthread go into the .exe, so it runs with nothing beside it. MinGW's long
# double is the x87 80-bit type, so the number code takes the x87 path.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# scripts/wine.sh prepares the project's own Wine prefix on first use and
# runs the program there; scripts/with-wine.sh keeps one Wine server for a
# whole run of tests.
get_filename_component(_pytagoras_source_dir "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${_pytagoras_source_dir}/scripts/wine.sh")
