# Cross-build for 64-bit Windows with the mingw-w64 toolchain.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QORVEL_MINGW_PREFIX x86_64-w64-mingw32)
# The win32 thread model links no winpthread DLL; the program is single-threaded.
find_program(CMAKE_CXX_COMPILER NAMES ${QORVEL_MINGW_PREFIX}-g++-win32 ${QORVEL_MINGW_PREFIX}-g++)
find_program(CMAKE_RC_COMPILER NAMES ${QORVEL_MINGW_PREFIX}-windres)
if(NOT CMAKE_CXX_COMPILER)
  message(FATAL_ERROR "mingw-w64 not found: install g++-mingw-w64-x86-64 (apt-get install g++-mingw-w64-x86-64)")
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${QORVEL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
