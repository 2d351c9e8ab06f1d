# SPDX-License-Identifier: MIT
# One helper per kind of test, so every test target is declared the same way.

# A cross build needs GoogleTest for the target: it is built here from the
# sources Debian's libgtest-dev ships, with the same compiler as the code.
set(PYTAGORAS_GTEST_SOURCE_DIR /usr/src/googletest/googletest CACHE PATH
    "GoogleTest sources, built with the project when cross-compiling")
if(CMAKE_CROSSCOMPILING)
  if(NOT EXISTS "${PYTAGORAS_GTEST_SOURCE_DIR}/CMakeLists.txt")
    message(FATAL_ERROR "Cross-compiling needs the GoogleTest sources in "
      "${PYTAGORAS_GTEST_SOURCE_DIR} (Debian: libgtest-dev)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory("${PYTAGORAS_GTEST_SOURCE_DIR}" googletest EXCLUDE_FROM_ALL SYSTEM)
  foreach(library gtest gtest_main)
    # Not our code: its warnings (GCC 12 finds false ones in it) stay warnings.
    target_compile_options(${library} PRIVATE -Wno-error $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
    if(NOT TARGET GTest::${library})
      add_library(GTest::${library} ALIAS ${library})
    endif()
  endforeach()
else()
  find_package(GTest REQUIRED)
endif()

# add_gtest(name SOURCES... LIBS...): a GoogleTest executable registered with CTest.
function(add_gtest name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBS")
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main ${arg_LIBS})
  add_test(NAME ${name} COMMAND ${name})
endfunction()

# add_qtest(name SOURCES... LIBS... [ENVIRONMENT ...] [LAUNCHER command...]): a Qt
# Test executable that runs on the X server named by DISPLAY (the test script
# starts Xvfb and a window manager), started through LAUNCHER when one is given.
function(add_qtest name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBS;ENVIRONMENT;LAUNCHER")
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${arg_LIBS})
  add_test(NAME ${name} COMMAND ${arg_LAUNCHER} $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;${arg_ENVIRONMENT}"
    LABELS "window")
endfunction()
