# SPDX-License-Identifier: MIT
# Debian's hardening flags, as dpkg-buildflags gives them with every hardening
# feature on: fortified C library calls, the stack protector, format-string
# checks, and relocations made read-only and bound at start-up (relro, now).
# Its optimisation and debug flags are left out (the build type gives those),
# and so is its -ffile-prefix-map, which names the folder it was asked from.
# Debug builds go without: fortification needs optimisation, and glibc warns
# when it is asked for without.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  find_program(PYTAGORAS_DPKG_BUILDFLAGS dpkg-buildflags)
endif()
if(PYTAGORAS_DPKG_BUILDFLAGS)
  option(PYTAGORAS_HARDENING "Build with Debian's hardening flags (dpkg-buildflags)" ON)
else()
  option(PYTAGORAS_HARDENING "Build with Debian's hardening flags (dpkg-buildflags)" OFF)
endif()
if(NOT PYTAGORAS_HARDENING)
  return()
endif()
if(NOT PYTAGORAS_DPKG_BUILDFLAGS)
  message(FATAL_ERROR "PYTAGORAS_HARDENING needs dpkg-buildflags (Debian: dpkg-dev)")
endif()

# A cross build asks for the target's flags.
set(_pytagoras_buildflags_env DEB_BUILD_MAINT_OPTIONS=hardening=+all)
if(PYTAGORAS_DEBIAN_ARCHITECTURE)
  list(APPEND _pytagoras_buildflags_env DEB_HOST_ARCH=${PYTAGORAS_DEBIAN_ARCHITECTURE})
endif()

function(_pytagoras_buildflags variable out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ${_pytagoras_buildflags_env} ${PYTAGORAS_DPKG_BUILDFLAGS} --get ${variable}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-g|^-O|^-ffile-prefix-map=|^-fdebug-prefix-map=")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

_pytagoras_buildflags(CPPFLAGS _pytagoras_cppflags)
_pytagoras_buildflags(CXXFLAGS _pytagoras_cxxflags)
_pytagoras_buildflags(LDFLAGS _pytagoras_ldflags)
foreach(flag IN LISTS _pytagoras_cppflags _pytagoras_cxxflags)
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)
endforeach()
foreach(flag IN LISTS _pytagoras_ldflags)
  add_link_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)
endforeach()
message(STATUS "Hardening flags (not in Debug builds): ${_pytagoras_cppflags} ${_pytagoras_cxxflags} ${_pytagoras_ldflags}")
