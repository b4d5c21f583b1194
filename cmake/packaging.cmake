# What `cpack` makes of an install: on Linux a Debian package, on Windows the zip that a user
# unpacks and starts. The Windows installer is made by makensis (the `installer` target).
set(CPACK_PACKAGE_NAME qorvel)
set(CPACK_PACKAGE_VENDOR "Velmar技术组")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Two-player Go board for one desktop")
# Lines of the Debian package's long description, which are kept under 80 characters.
set(CPACK_PACKAGE_DESCRIPTION "Two people at one machine take turns putting stones on a 19x19 board,
by typing the coordinates or by clicking the board, and take stones off again
by hand. The board is a record of stones: there is no capture, ko, scoring or
clock.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(QORVEL_MAINTAINER "The Qorvel developers <developers@qorvel.invalid>")

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME qorvel-${PROJECT_VERSION}-windows-x64)
  include(${CMAKE_CURRENT_LIST_DIR}/installer.cmake)
else()
  include(GNUInstallDirs)
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QORVEL_MAINTAINER})
  # Games of Debian's games section go in /usr/games; this board is a program of the desktop.
  set(CPACK_DEBIAN_PACKAGE_SECTION x11)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The libraries from the binary, and what no library names: the face the texts are drawn
  # with and Qt's translations, which the message box's buttons read in the locale's language.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${QORVEL_FONT_PACKAGE}, qt6-translations-l10n")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

  # Debian's own documents of a package: the licence in its machine-readable form and the
  # changelog, compressed without a name or time so that two builds give the same bytes.
  # The licence's own text, as the copyright format indents it.
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
  string(FIND "${licence}" "Permission" start)
  string(SUBSTRING "${licence}" ${start} -1 licence)
  string(STRIP "${licence}" licence)
  string(REPLACE "\n\n" "\n.\n" licence "${licence}")
  string(REPLACE "\n" "\n " QORVEL_LICENCE_TEXT " ${licence}")
  string(TIMESTAMP QORVEL_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
  set(doc_dir ${PROJECT_BINARY_DIR}/packaging)
  configure_file(${PROJECT_SOURCE_DIR}/resources/linux/copyright.in ${doc_dir}/copyright @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/resources/linux/changelog.in ${doc_dir}/changelog @ONLY)
  find_program(QORVEL_GZIP gzip REQUIRED)
  foreach(file changelog qorvel.6)
    set(plain ${doc_dir}/${file})
    if(file STREQUAL qorvel.6)
      set(plain ${PROJECT_BINARY_DIR}/resources/qorvel.6)
    endif()
    add_custom_command(OUTPUT ${doc_dir}/${file}.gz
                       COMMAND ${QORVEL_GZIP} -9 -n -c ${plain} > ${doc_dir}/${file}.gz
                       DEPENDS ${plain} VERBATIM)
  endforeach()
  add_custom_target(qorvel_package_documents ALL
                    DEPENDS ${doc_dir}/changelog.gz ${doc_dir}/qorvel.6.gz)
  install(FILES ${doc_dir}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${doc_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME changelog.Debian.gz)
  install(FILES ${doc_dir}/qorvel.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()

include(CPack)
