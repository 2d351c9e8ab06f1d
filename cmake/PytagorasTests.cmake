# SPDX-License-Identifier: MIT
# One helper per kind of test, so every test target is declared the same way.

find_package(GTest REQUIRED)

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
