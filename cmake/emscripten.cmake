# The web build's toolchain: Emscripten's own toolchain file, found where the installed emcc
# keeps it (em-config), with the node modules its JavaScript optimiser needs. Debian's emcc
# finds them only in Debian's node folder, which a nodejs from elsewhere does not search.
find_program(QORVEL_EM_CONFIG em-config)
if(NOT QORVEL_EM_CONFIG)
  message(FATAL_ERROR "emcc is not installed: the web build needs Emscripten "
                      "(apt-get install emscripten, or scripts/install-deps web)")
endif()
execute_process(COMMAND ${QORVEL_EM_CONFIG} EMSCRIPTEN_ROOT OUTPUT_VARIABLE QORVEL_EMSCRIPTEN_ROOT
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE em_config_result)
if(NOT em_config_result EQUAL 0 OR NOT EXISTS "${QORVEL_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")
  message(FATAL_ERROR "em-config names no Emscripten toolchain file (${QORVEL_EMSCRIPTEN_ROOT}): "
                      "reinstall emscripten (apt-get install --reinstall emscripten)")
endif()
set(QORVEL_NODE_PATH /usr/share/nodejs)
set(ENV{NODE_PATH} ${QORVEL_NODE_PATH})
include(${QORVEL_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)
# Every compile and link, however the build is started, runs emcc with them.
set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${QORVEL_NODE_PATH})
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${QORVEL_NODE_PATH})
