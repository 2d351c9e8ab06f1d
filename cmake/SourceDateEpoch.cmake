# SPDX-License-Identifier: MIT
# The one time the built files carry where a tool would write the time of the
# build (rcc's file times, the manual page's date, the package's file times):
# SOURCE_DATE_EPOCH when the builder sets it, else the time of the last
# commit. So two builds of one commit give the same package, wherever and
# whenever they run. PYTAGORAS_SOURCE_DATE_EPOCH_FILE holds the value and
# changes only with it: a build step that uses the value depends on it.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(PYTAGORAS_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE PYTAGORAS_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE _pytagoras_git_result ERROR_QUIET)
    # A new commit or checkout moves HEAD's log: configure again then.
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --path-format=absolute --git-path logs/HEAD
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE _pytagoras_head_log OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(_pytagoras_git_result EQUAL 0 AND EXISTS "${_pytagoras_head_log}")
      set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_pytagoras_head_log}")
    endif()
  endif()
  if(NOT _pytagoras_git_result EQUAL 0 OR NOT PYTAGORAS_SOURCE_DATE_EPOCH)
    # Sources without their history: the changelog's file time, which
    # git archive sets to the commit's time.
    file(TIMESTAMP ${PROJECT_SOURCE_DIR}/packaging/changelog PYTAGORAS_SOURCE_DATE_EPOCH "%s" UTC)
  endif()
endif()
if(NOT PYTAGORAS_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is no number of seconds: '${PYTAGORAS_SOURCE_DATE_EPOCH}'")
endif()
set(PYTAGORAS_SOURCE_DATE_EPOCH_FILE ${PROJECT_BINARY_DIR}/source-date-epoch.txt)
file(CONFIGURE OUTPUT ${PYTAGORAS_SOURCE_DATE_EPOCH_FILE} CONTENT "${PYTAGORAS_SOURCE_DATE_EPOCH}\n")
