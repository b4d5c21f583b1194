# The Windows installer: makensis packs what `cmake --install` puts in a staging folder, so
# the installer holds exactly the files of the zip.
find_program(QORVEL_MAKENSIS makensis)
set(staging ${PROJECT_BINARY_DIR}/installer-files)
set(setup ${PROJECT_BINARY_DIR}/qorvel-${PROJECT_VERSION}-windows-x64-setup.exe)
# makensis signs the uninstaller before packing it, and the installer once written.
set(sign_define "")
set(sign_tool "")
if(QORVEL_SIGN)
  set(sign_define -DSIGN=${QORVEL_SIGN_TOOL})
  set(sign_tool ${QORVEL_SIGN_TOOL})
endif()
if(QORVEL_MAKENSIS)
  add_custom_command(
    OUTPUT ${setup}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${staging}
    COMMAND ${CMAKE_COMMAND} --install ${PROJECT_BINARY_DIR} --prefix ${staging}
    COMMAND ${QORVEL_MAKENSIS} -V2 -INPUTCHARSET UTF8
            -DVERSION=${PROJECT_VERSION} -DVERSION_QUAD=${QORVEL_VERSION_QUAD}
            -DPROGRAM_DIR=${staging} -DICON=${PROJECT_SOURCE_DIR}/resources/icon/qorvel.ico
            -DOUTFILE=${setup} ${sign_define} ${PROJECT_SOURCE_DIR}/resources/windows/qorvel.nsi
    DEPENDS qorvel ${PROJECT_SOURCE_DIR}/resources/windows/qorvel.nsi ${sign_tool}
            ${PROJECT_BINARY_DIR}/resources/LICENSE.txt ${PROJECT_BINARY_DIR}/resources/README.txt
    VERBATIM)
  # The winget manifest of this installer, beside it. The address the release is downloaded
  # from is the publisher's; a placeholder until it is given.
  set(QORVEL_DOWNLOAD_URL "" CACHE STRING "Address of the folder the release's files are downloaded from (winget manifest)")
  set(download_url ${QORVEL_DOWNLOAD_URL})
  if(NOT download_url)
    set(download_url https://example.invalid/qorvel/${PROJECT_VERSION})
  endif()
  file(STRINGS ${PROJECT_SOURCE_DIR}/resources/windows/qorvel.nsi uninstall_key REGEX "^!define UNINSTALL_KEY ")
  string(REGEX REPLACE ".*\\\\([^\\\\\"]+)\"$" "\\1" product_code "${uninstall_key}")
  set(winget ${PROJECT_BINARY_DIR}/winget)
  set(winget_files ${winget}/Velmar.Qorvel.yaml ${winget}/Velmar.Qorvel.installer.yaml
                   ${winget}/Velmar.Qorvel.locale.zh-CN.yaml)
  file(GLOB winget_templates ${PROJECT_SOURCE_DIR}/resources/windows/winget/*.yaml.in)
  add_custom_command(
    OUTPUT ${winget_files}
    COMMAND ${CMAKE_COMMAND} -DSETUP=${setup} -DOUT=${winget}
            -DINSTALLER_URL=${download_url}/qorvel-${PROJECT_VERSION}-windows-x64-setup.exe
            -DVERSION=${PROJECT_VERSION} -DPUBLISHER=${CPACK_PACKAGE_VENDOR} -DPRODUCT=Qorvel
            -DPRODUCT_CODE=${product_code} -P ${PROJECT_SOURCE_DIR}/cmake/winget.cmake
    DEPENDS ${setup} ${PROJECT_SOURCE_DIR}/cmake/winget.cmake ${winget_templates}
    VERBATIM)
  add_custom_target(installer DEPENDS ${setup} ${winget_files})
else()
  add_custom_target(installer
    COMMAND ${CMAKE_COMMAND} -E echo "makensis not found: install nsis (apt-get install nsis)"
    COMMAND ${CMAKE_COMMAND} -E false)
endif()
