# SPDX-License-Identifier: MIT
# Run by cpack on the installed files before it packages them (see
# Packaging.cmake): takes from each program the sections dh_strip takes,
# .comment (the compilers' versions) and .note, beside the symbols cpack
# already stripped.
file(GLOB programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/*")
foreach(program IN LISTS programs)
  execute_process(
    COMMAND "${CPACK_PYTAGORAS_STRIP}" --remove-section=.comment --remove-section=.note "${program}"
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
