# Writes the winget manifest of the installer SETUP into the folder OUT: its three files, from
# the templates in resources/windows/winget, with the installer's SHA-256 and the address it
# will be downloaded from (INSTALLER_URL). Run by the installer target:
#   cmake -DSETUP=… -DOUT=… -DINSTALLER_URL=… -DVERSION=… -DPUBLISHER=… -DPRODUCT=…
#         -DPRODUCT_CODE=… -P cmake/winget.cmake
foreach(variable SETUP OUT INSTALLER_URL VERSION PUBLISHER PRODUCT PRODUCT_CODE)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "winget.cmake: -D${variable}=… is missing")
  endif()
endforeach()
set(PACKAGE_IDENTIFIER Velmar.Qorvel)
file(SHA256 ${SETUP} INSTALLER_SHA256)
string(TOUPPER ${INSTALLER_SHA256} INSTALLER_SHA256)
# The release's day, from SOURCE_DATE_EPOCH when it is set, as the rest of the release.
string(TIMESTAMP RELEASE_DATE "%Y-%m-%d" UTC)
set(templates ${CMAKE_CURRENT_LIST_DIR}/../resources/windows/winget)
file(REMOVE_RECURSE ${OUT})
foreach(part "" .installer .locale.zh-CN)
  configure_file(${templates}/${PACKAGE_IDENTIFIER}${part}.yaml.in
                 ${OUT}/${PACKAGE_IDENTIFIER}${part}.yaml @ONLY NEWLINE_STYLE UNIX)
endforeach()
