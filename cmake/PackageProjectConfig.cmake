# SPDX-License-Identifier: MIT
# Read by cpack before it packages (see Packaging.cmake). cpack dates the
# package's archive members by SOURCE_DATE_EPOCH: the configured one, so the
# package carries the last commit's time and never the time it was made.
set(ENV{SOURCE_DATE_EPOCH} "${CPACK_PYTAGORAS_SOURCE_DATE_EPOCH}")
if(CPACK_PYTAGORAS_CROSS_CONFIG)
  include("${CPACK_PYTAGORAS_CROSS_CONFIG}")
endif()
