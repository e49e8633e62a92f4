# Cross-compiles for 32-bit Windows with Debian's mingw-w64 (g++-mingw-w64-i686).
# The win32 thread model: the posix one links winpthreads, which imports
# functions Windows XP lacks (GetTickCount64), and the programs use no
# threads. Everything is linked statically, so the programs need no DLL
# beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(VESMAR_MINGW_TRIPLE i686-w64-mingw32)

set(CMAKE_C_COMPILER ${VESMAR_MINGW_TRIPLE}-gcc-win32)
set(CMAKE_CXX_COMPILER ${VESMAR_MINGW_TRIPLE}-g++-win32)
set(CMAKE_RC_COMPILER ${VESMAR_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VESMAR_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
