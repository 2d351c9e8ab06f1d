# SPDX-License-Identifier: MIT
# The Windows packages of the program, both from the install tree, in which
# pytagoras.exe stands alone at the top (install(... DESTINATION .)):
#   cpack -G NSIS   an installer (Debian's nsis): Program Files, a Start-menu
#                   shortcut, an uninstaller and an entry in the installed
#                   programs; /S installs and uninstalls silently
#   cpack -G ZIP    a .zip holding the single .exe, for use without installing
# CPack's own NSIS template does all of it; only these settings are ours.
set(CPACK_GENERATOR "NSIS;ZIP")
set(CPACK_PACKAGE_NAME pytagoras)
set(CPACK_PACKAGE_VENDOR "Pytagoras developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Calculator for the sides of a right triangle (Slovak)")
set(CPACK_PACKAGE_FILE_NAME "pytagoras-${PROJECT_VERSION}-win64")
set(CPACK_STRIP_FILES ON)
# The .zip holds the .exe itself, not a folder around it.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)

set(CPACK_PACKAGE_INSTALL_DIRECTORY Pytagoras)
# Without a version in it, so a newer installer finds and replaces the older
# installation instead of installing beside it.
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Pytagoras)
set(CPACK_NSIS_DISPLAY_NAME "Pytagorova Veta Dorvan")
set(CPACK_NSIS_PACKAGE_NAME "Pytagorova Veta Dorvan")
# The Start-menu shortcut and the installed-programs entry's icon: the
# program and the icon in it.
set(CPACK_PACKAGE_EXECUTABLES pytagoras "Pytagorova Veta Dorvan")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_INSTALLED_ICON_NAME pytagoras.exe)
# The installer and the uninstaller show the program's icon, as packed for
# the .exe by resources/CMakeLists.txt.
set(CPACK_NSIS_MUI_ICON "${CMAKE_BINARY_DIR}/resources/mainicon.ico")
set(CPACK_NSIS_MUI_UNIICON "${CMAKE_BINARY_DIR}/resources/mainicon.ico")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
# The program carries no licence text of its own to show; CPack's stand-in
# text would only mislead.
set(CPACK_NSIS_IGNORE_LICENSE_PAGE ON)

# A 64-bit installer for a 64-bit program: it runs where only 64-bit Windows
# programs run (wine64 alone), installs into the 64-bit Program Files and
# writes the uninstall entry in the registry's 64-bit view, where Windows
# lists installed programs. CPack knows this only for Visual Studio builds.
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
# (makensis -XTarget would do the same, but CPack breaks that argument up.)
set(CPACK_NSIS_DEFINES "Target amd64-unicode")

# CPack's uninstaller removes the installation's own key under the vendor's
# but leaves the vendor's key behind, empty; this runs after that removal.
set(CPACK_NSIS_DELETE_ICONS_EXTRA
  "DeleteRegKey /ifempty SHCTX \\\"Software\\\\${CPACK_PACKAGE_VENDOR}\\\"")

include(CPack)
