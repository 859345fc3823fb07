# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the posix
# thread model, which std::thread needs); tests run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TAVOLEN_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TAVOLEN_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TAVOLEN_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TAVOLEN_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TAVOLEN_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Every test binary runs through wine (scripts/wine-run.sh sets its prefix).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
