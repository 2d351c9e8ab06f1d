# SPDX-License-Identifier: MIT
# The Windows packages of the program, all from the install tree, in which
# pytagoras.exe stands alone at the top (install(... DESTINATION .)):
#   cpack -G NSIS   an installer (Debian's nsis) in Slovak: for all users
#                   (Program Files) or for one (their local application
#                   data), a Start-menu folder, an uninstaller and an entry in
#                   the installed programs; /S installs and uninstalls silently
#   cpack -G ZIP    a .zip holding the single .exe, for use without installing
#   cpack -G External  pytagoras-VERSION-win64.msi (Debian's wixl, msitools)
#                   for administrators who deploy machine-wide: made by
#                   PackageMsi.cmake from packaging/windows/pytagoras.wxs
# The installer's script is the project's own, packaging/windows/
# NSIS.template.in (CPack takes a template of that name from its module
# path): it replaces an installation in place and only once the new program
# is written, and asks to close a running program instead of half-installing.
set(CPACK_GENERATOR "NSIS;ZIP;External")
set(CPACK_PACKAGE_NAME pytagoras)
set(CPACK_PACKAGE_VENDOR "Pytagoras developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Calculator for the sides of a right triangle (Slovak)")
set(CPACK_PACKAGE_FILE_NAME "pytagoras-${PROJECT_VERSION}-win64")
set(CPACK_STRIP_FILES ON)
# The .zip holds the .exe itself, not a folder around it.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)

set(CPACK_MODULE_PATH "${PROJECT_SOURCE_DIR}/packaging/windows")
set(CPACK_PYTAGORAS_INSTALLER_DIR "${PROJECT_SOURCE_DIR}/packaging/windows")
# The folder under Program Files, and the key of the installed-programs entry:
# without a version in it, so a newer installer finds the installation.
set(CPACK_PACKAGE_INSTALL_DIRECTORY Pytagoras)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Pytagoras)
# The product's one name: the installer, its entry, the Start-menu folder and
# shortcut, and the .exe's version resource (resources/pytagoras.rc.in).
set(CPACK_NSIS_DISPLAY_NAME "Pytagorova Veta Dorvan")
# The installed program, whose icon the entry shows.
set(CPACK_NSIS_INSTALLED_ICON_NAME pytagoras.exe)
# The installer and uninstaller show the program's icon, as packed for the
# .exe by resources/CMakeLists.txt.
set(CPACK_NSIS_MUI_ICON "${CMAKE_BINARY_DIR}/resources/mainicon.ico")
set(CPACK_NSIS_MUI_UNIICON "${CMAKE_BINARY_DIR}/resources/mainicon.ico")

# The MSI: tools of the build machine, run by cpack.
find_program(PYTAGORAS_WIXL wixl)
find_program(PYTAGORAS_MSIBUILD msibuild)
find_program(PYTAGORAS_MSIDUMP msidump)
set(CPACK_EXTERNAL_REQUESTED_VERSIONS "1.0")
set(CPACK_EXTERNAL_ENABLE_STAGING ON)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/PackageMsi.cmake")
set(CPACK_PYTAGORAS_WIXL "${PYTAGORAS_WIXL}")
set(CPACK_PYTAGORAS_MSIBUILD "${PYTAGORAS_MSIBUILD}")
set(CPACK_PYTAGORAS_MSIDUMP "${PYTAGORAS_MSIDUMP}")
set(CPACK_PYTAGORAS_ICON "${CMAKE_BINARY_DIR}/resources/mainicon.ico")
# The time that stripping writes into the program's header, and the MSI's
# times: SOURCE_DATE_EPOCH, set for cpack by PackageProjectConfig.cmake.
set(CPACK_PYTAGORAS_SOURCE_DATE_EPOCH ${PYTAGORAS_SOURCE_DATE_EPOCH})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackageProjectConfig.cmake)

include(CPack)
