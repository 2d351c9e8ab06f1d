# SPDX-License-Identifier: MIT
# A Debian package of the installed program. The shared-library dependencies
# (Qt and what it needs) are computed by dpkg-shlibdeps; the font is data and
# the platform plugins are loaded at run time, so those are named by hand:
# qt6-qpa-plugins holds the X11 one, qt6-wayland the Wayland one. The Wayland
# plugin is a dependency, not a recommendation: without it the program needs
# XWayland on a Wayland session and aborts where there is none, and the
# installs that leave recommendations out are the same minimal ones that
# tend to lack XWayland. qt6-translations-l10n holds Qt's own texts (the
# fields' context menu) in the user's language.
#
# The package passes lintian: Debian's hardening flags (Hardening.cmake), the
# manual page, copyright file and changelog (packaging/), the binary stripped
# as dh_strip strips it, and the same bytes from every build of one commit
# (SourceDateEpoch.cmake; cpack dates the archive's members by
# SOURCE_DATE_EPOCH, which PackageProjectConfig.cmake sets).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pytagoras)
set(CPACK_PACKAGE_VENDOR "Dorvan")
set(CPACK_PACKAGE_CONTACT "Dorvan <pytagoras@dorvan.sk>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "calculator for the sides of a right triangle, in Slovak")
# Below the summary, the long description in lines that fit Debian's 80
# columns; cpack keeps the lines as they are.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[
Pytagorova Veta finds the missing side of a right triangle by the theorem
of Pythagoras. Type the two known sides and 0 for the side to find: the
result appears with two decimals in the number format of the user's locale.
The window's texts are Slovak.]=])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, qt6-qpa-plugins, qt6-wayland, qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# dh_strip's sections too: the compiler's notes, which lintian calls unneeded.
set(CPACK_PYTAGORAS_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/StripUnneededSections.cmake)
set(CPACK_PYTAGORAS_SOURCE_DATE_EPOCH ${PYTAGORAS_SOURCE_DATE_EPOCH})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackageProjectConfig.cmake)

# A cross build packages for the target's architecture (the toolchain file
# names it). dpkg-shlibdeps then reads the target's libraries, and the symbols
# and shlibs files of the packages they came from, in the unpacked arm64
# packages: scripts/cross-arm64.sh collects those files in the folder's
# DEBIAN/, where dpkg-shlibdeps looks for a library that no installed package
# owns.
if(CMAKE_CROSSCOMPILING)
  if(NOT PYTAGORAS_DEBIAN_ARCHITECTURE)
    message(FATAL_ERROR "The toolchain file does not name the target's Debian architecture "
      "(PYTAGORAS_DEBIAN_ARCHITECTURE)")
  endif()
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${PYTAGORAS_DEBIAN_ARCHITECTURE})
  if(CMAKE_SYSROOT)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
      "${CMAKE_SYSROOT}/lib/${CMAKE_LIBRARY_ARCHITECTURE}"
      "${CMAKE_SYSROOT}/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}")
  endif()
  # dpkg-shlibdeps learns the target from DEB_HOST_ARCH: it picks the
  # target's objdump and library folders and reads the symbols files for it.
  set(CPACK_PYTAGORAS_CROSS_CONFIG ${CMAKE_CURRENT_LIST_DIR}/CrossPackage.cmake)
endif()
include(CPack)
