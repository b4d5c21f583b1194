# The browser page's label face: the face the Linux program draws its texts with (from the
# QORVEL_FONT_PACKAGE Debian package), cut down to the characters the form shows, as WOFF2 in
# the site's fonts/ folder, with the face's licence beside it. The same bytes every build: the
# change note's date is SOURCE_DATE_EPOCH's, and only when that is set.
#   QORVEL_SITE_DIR      the site folder the files go into
#   QORVEL_WEB_FONT_SOURCES  C++ sources whose GBK texts the page shows
#   QORVEL_WEB_FONT_TEXTS    texts the page shows that are in no source (UTF-8)
set(QORVEL_WEB_FONT_SOURCES
    ${PROJECT_SOURCE_DIR}/services/form_texts.h
    ${PROJECT_SOURCE_DIR}/ui/main_window_form.cpp
    ${PROJECT_SOURCE_DIR}/board/handlers.cpp
    CACHE STRING "C++ sources whose GBK texts the browser page shows in the label face")
# The message box's one button, which the desktop programs take from the window system.
set(QORVEL_WEB_FONT_TEXTS "确定" CACHE STRING "Texts the browser page shows in the label face that no source holds")

find_program(QORVEL_PYFTSUBSET pyftsubset)
find_program(QORVEL_WOFF2_COMPRESS woff2_compress)
if(NOT QORVEL_PYFTSUBSET OR NOT QORVEL_WOFF2_COMPRESS)
  message(FATAL_ERROR "the label face needs pyftsubset and woff2_compress: install fonttools and woff2 "
                      "(apt-get install fonttools woff2)")
endif()
# The face script uses fontTools itself, so it runs with the Python that pyftsubset runs with.
file(STRINGS ${QORVEL_PYFTSUBSET} pyftsubset_first_line LIMIT_COUNT 1)
if(pyftsubset_first_line MATCHES "^#! *([^ ]+python[0-9.]*)$")
  set(fonttools_python ${CMAKE_MATCH_1})
else()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(fonttools_python ${Python3_EXECUTABLE})
endif()

set(label_face_doc /usr/share/doc/${QORVEL_FONT_PACKAGE})
find_file(QORVEL_LABEL_FACE uming.ttc PATHS /usr/share/fonts/truetype/arphic NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH)
if(NOT QORVEL_LABEL_FACE OR NOT EXISTS ${label_face_doc}/copyright)
  message(FATAL_ERROR "the label face comes from ${QORVEL_FONT_PACKAGE}: install it "
                      "(apt-get install ${QORVEL_FONT_PACKAGE})")
endif()

set(label_face_work ${PROJECT_BINARY_DIR}/label-face)
set(label_face_fonts ${QORVEL_SITE_DIR}/fonts)
set(label_face_text_options)
foreach(text IN LISTS QORVEL_WEB_FONT_TEXTS)
  list(APPEND label_face_text_options --text ${text})
endforeach()
add_custom_command(
  OUTPUT ${label_face_fonts}/qorvel-labels.woff2
  COMMAND ${CMAKE_COMMAND} -E make_directory ${label_face_work} ${label_face_fonts}
  COMMAND ${fonttools_python} -B ${PROJECT_SOURCE_DIR}/resources/web/make_label_face.py
          --face ${QORVEL_LABEL_FACE} --output ${label_face_work}/qorvel-labels.ttf
          --version ${PROJECT_VERSION} ${label_face_text_options} ${QORVEL_WEB_FONT_SOURCES}
  COMMAND ${QORVEL_WOFF2_COMPRESS} ${label_face_work}/qorvel-labels.ttf
  COMMAND ${CMAKE_COMMAND} -E copy ${label_face_work}/qorvel-labels.woff2 ${label_face_fonts}/
  DEPENDS ${PROJECT_SOURCE_DIR}/resources/web/make_label_face.py ${QORVEL_WEB_FONT_SOURCES} ${QORVEL_LABEL_FACE}
  COMMENT "Cutting the label face down to the form's characters"
  VERBATIM)
# The licence asks for its text, unaltered, beside every copy: the package's copyright file
# holds it, and ARPHICPL.TXT is the licence file itself.
add_custom_command(
  OUTPUT ${label_face_fonts}/LICENSE ${label_face_fonts}/ARPHICPL.TXT
  COMMAND ${CMAKE_COMMAND} -E make_directory ${label_face_fonts}
  COMMAND ${CMAKE_COMMAND} -E copy ${label_face_doc}/copyright ${label_face_fonts}/LICENSE
  COMMAND ${fonttools_python} -B -c "import gzip, shutil, sys; shutil.copyfileobj(gzip.open(sys.argv[1]), open(sys.argv[2], 'wb'))"
          ${label_face_doc}/license/english/ARPHICPL.TXT.gz ${label_face_fonts}/ARPHICPL.TXT
  DEPENDS ${label_face_doc}/copyright
  VERBATIM)
add_custom_target(qorvel_label_face ALL
                  DEPENDS ${label_face_fonts}/qorvel-labels.woff2 ${label_face_fonts}/LICENSE
                          ${label_face_fonts}/ARPHICPL.TXT)
