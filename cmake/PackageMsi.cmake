# SPDX-License-Identifier: MIT
# Run by `cpack -G External` once it has staged the install tree: makes
# pytagoras-VERSION-win64.msi from it with wixl (packaging/windows/
# pytagoras.wxs). The same sources give the same bytes:
#   - the ProductCode is a name-based UUID of the version, so every build of
#     one version is one product and each version another;
#   - the PackageCode, which must differ between packages that differ, is one
#     of the version and the program's bytes;
#   - wixl writes a random PackageCode and the time of the build into the
#     summary information, and the program's file time into the cabinet: the
#     summary is written again with the codes above and SOURCE_DATE_EPOCH, and
#     the program is packed with that time.
# `cpack -D CPACK_PACKAGE_VERSION=0.9.0 -G External` makes the same program an
# earlier version (the installer test's upgrade).
foreach(tool IN ITEMS WIXL MSIBUILD MSIDUMP)
  if(NOT EXISTS "${CPACK_PYTAGORAS_${tool}}")
    message(FATAL_ERROR "no ${tool}: the .msi needs Debian's wixl and msitools (scripts/setup-debian.sh)")
  endif()
endforeach()

set(upgrade_code E7EC31DB-300C-4260-A073-F151689C5856)
set(version ${CPACK_PACKAGE_VERSION})
set(epoch ${CPACK_PYTAGORAS_SOURCE_DATE_EPOCH})

file(GLOB_RECURSE staged_program "${CPACK_TEMPORARY_DIRECTORY}/pytagoras.exe")
list(LENGTH staged_program count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "the staged install tree holds ${count} pytagoras.exe, not one: ${staged_program}")
endif()

set(work "${CPACK_TOPLEVEL_DIRECTORY}/msi")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}/files")
file(COPY_FILE "${staged_program}" "${work}/files/pytagoras.exe")
file(COPY_FILE "${CPACK_PYTAGORAS_ICON}" "${work}/files/pytagoras.ico")
execute_process(COMMAND touch -d "@${epoch}" "${work}/files/pytagoras.exe" COMMAND_ERROR_IS_FATAL ANY)

file(SHA256 "${work}/files/pytagoras.exe" program_hash)
string(UUID product_code NAMESPACE ${upgrade_code} NAME "product ${version}" TYPE SHA1 UPPER)
string(UUID package_code NAMESPACE ${upgrade_code} NAME "package ${version} ${program_hash}" TYPE SHA1 UPPER)

set(msi "${CPACK_TOPLEVEL_DIRECTORY}/pytagoras-${version}-win64.msi")
file(REMOVE "${msi}")
execute_process(
  COMMAND "${CPACK_PYTAGORAS_WIXL}" --arch x64
    -D "Version=${version}" -D "ProductCode=${product_code}" -D "PackageCode=${package_code}"
    -D "Files=files"
    -o "${msi}" "${CPACK_PYTAGORAS_INSTALLER_DIR}/pytagoras.wxs"
  WORKING_DIRECTORY "${work}"  # wixl finds files by paths relative to it
  COMMAND_ERROR_IS_FATAL ANY)

# The Slovak texts, which wixl cannot write (see pytagoras.wxs): the
# database's code page becomes 1250, central Europe's, first.
file(WRITE "${work}/codepage.idt" "\r\n\r\n1250\t_ForceCodepage\r\n")
set(downgrade_refused "Už je nainštalovaná novšia verzia programu Pytagorova Veta Dorvan. Staršiu verziu nemožno nainštalovať na novšiu; ak ju chcete, najprv odinštalujte novšiu.")
set(comments "Kalkulačka strán pravouhlého trojuholníka")
execute_process(COMMAND "${CPACK_PYTAGORAS_MSIBUILD}" "${msi}"
    -i "${work}/codepage.idt"
    -q "UPDATE `LaunchCondition` SET `Description` = '${downgrade_refused}' WHERE `Description` = 'DOWNGRADE_REFUSED'"
    -q "UPDATE `Property` SET `Value` = '${comments}' WHERE `Property` = 'ARPCOMMENTS'"
  COMMAND_ERROR_IS_FATAL ANY)

# The summary information, written whole: what Explorer shows as the file's
# properties (in the summary's code page, 1252: no Slovak letters), the
# languages (Slovak), the PackageCode (9), the times (12, 13), the installer
# version it needs (14: 5.0), compressed (15), read-only advised (19).
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
string(TIMESTAMP date "%Y/%m/%d %H:%M:%S" UTC)
file(WRITE "${work}/summary.idt" "PropertyId\tValue\r\ni2\tl255\r\n_SummaryInformation\tPropertyId\r\n\
1\t1252\r\n\
2\tInstallation Database\r\n\
3\tPytagorova Veta Dorvan ${version}\r\n\
4\t${CPACK_PACKAGE_VENDOR}\r\n\
5\tInstaller\r\n\
6\tPytagorova Veta Dorvan ${version}, Windows Installer\r\n\
7\tx64;1051\r\n\
9\t{${package_code}}\r\n\
12\t${date}\r\n\
13\t${date}\r\n\
14\t500\r\n\
15\t2\r\n\
18\twixl\r\n\
19\t2\r\n")
execute_process(COMMAND "${CPACK_PYTAGORAS_MSIBUILD}" "${msi}" -i "${work}/summary.idt"
  COMMAND_ERROR_IS_FATAL ANY)

set(CPACK_EXTERNAL_BUILT_PACKAGES "${msi}")
