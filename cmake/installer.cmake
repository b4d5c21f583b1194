# The Windows installer: makensis packs what `cmake --install` puts in a staging folder, so
# the installer holds exactly the files of the zip.
find_program(QORVEL_MAKENSIS makensis)
set(staging ${PROJECT_BINARY_DIR}/installer-files)
set(setup ${PROJECT_BINARY_DIR}/qorvel-${PROJECT_VERSION}-windows-x64-setup.exe)
if(QORVEL_MAKENSIS)
  add_custom_command(
    OUTPUT ${setup}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${staging}
    COMMAND ${CMAKE_COMMAND} --install ${PROJECT_BINARY_DIR} --prefix ${staging}
    COMMAND ${QORVEL_MAKENSIS} -V2 -INPUTCHARSET UTF8
            -DVERSION=${PROJECT_VERSION} -DVERSION_QUAD=${QORVEL_VERSION_QUAD}
            -DPROGRAM_DIR=${staging} -DICON=${PROJECT_SOURCE_DIR}/resources/icon/qorvel.ico
            -DOUTFILE=${setup} ${PROJECT_SOURCE_DIR}/resources/windows/qorvel.nsi
    DEPENDS qorvel ${PROJECT_SOURCE_DIR}/resources/windows/qorvel.nsi
            ${PROJECT_BINARY_DIR}/resources/LICENSE.txt ${PROJECT_BINARY_DIR}/resources/README.txt
    VERBATIM)
  add_custom_target(installer DEPENDS ${setup})
else()
  add_custom_target(installer
    COMMAND ${CMAKE_COMMAND} -E echo "makensis not found: install nsis (apt-get install nsis)"
    COMMAND ${CMAKE_COMMAND} -E false)
endif()
