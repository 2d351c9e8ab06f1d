# SPDX-License-Identifier: MIT
# Read by cpack for a cross build (see Packaging.cmake): the programs it starts,
# dpkg-shlibdeps among them, work for the package's architecture.
set(ENV{DEB_HOST_ARCH} "${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}")
