# SPDX-License-Identifier: MIT
# Cross-building for 64-bit ARM Linux with Debian's cross compiler
# (g++-aarch64-linux-gnu); CTest runs the built tests under qemu-aarch64
# (qemu-user).
#   cmake -S . -B build/arm64 --toolchain cmake/aarch64-linux-gnu.cmake -DPYTAGORAS_GUI=OFF
#
# The Qt-free libraries need nothing but the cross compiler: its C and C++
# run-time lives in /usr/aarch64-linux-gnu. Their tests, run from there, also
# read legacy character sets through the C library's converters, which only
# Debian's arm64 C library has (libc6:arm64, installed beside the build
# machine's through multiarch; qemu-aarch64 falls back to the build machine's
# /usr/lib/aarch64-linux-gnu/gconv). The window program also needs the
# arm64 Qt libraries and everything they link against; scripts/cross-arm64.sh
# unpacks Debian's arm64 packages into a folder and passes that folder as
# PYTAGORAS_ARM64_SYSROOT. Qt's code generators (moc, uic, rcc) are then the
# build machine's own, found under QT_HOST_PATH (/usr).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Kept in the cache so that CMake's try_compile projects see it too.
set(PYTAGORAS_ARM64_SYSROOT "$ENV{PYTAGORAS_ARM64_SYSROOT}" CACHE PATH
    "Folder holding Debian's arm64 packages unpacked (for the window program)")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PYTAGORAS_ARM64_SYSROOT)

if(PYTAGORAS_ARM64_SYSROOT)
  set(CMAKE_SYSROOT "${PYTAGORAS_ARM64_SYSROOT}")
  set(CMAKE_FIND_ROOT_PATH "${PYTAGORAS_ARM64_SYSROOT}")
  # The unpacked folder has no ld.so.conf: the linker learns where the
  # libraries' own dependencies live from -rpath-link.
  set(_pytagoras_libdirs
    "${PYTAGORAS_ARM64_SYSROOT}/lib/aarch64-linux-gnu"
    "${PYTAGORAS_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu")
  foreach(_dir IN LISTS _pytagoras_libdirs)
    string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -Wl,-rpath-link,${_dir}")
    string(APPEND CMAKE_SHARED_LINKER_FLAGS_INIT " -Wl,-rpath-link,${_dir}")
  endforeach()
  set(QT_HOST_PATH /usr CACHE PATH "Where the build machine's Qt tools (moc, uic, rcc) live")
  set(_pytagoras_qemu_root "${PYTAGORAS_ARM64_SYSROOT}")
else()
  set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
  set(_pytagoras_qemu_root /usr/aarch64-linux-gnu)
endif()

# Debian's name of the architecture, for the package.
set(PYTAGORAS_DEBIAN_ARCHITECTURE arm64)

# Programs are the build machine's; libraries, headers and CMake packages
# must be the target's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -L: where qemu-aarch64 finds the dynamic loader and the shared libraries.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L "${_pytagoras_qemu_root}")
