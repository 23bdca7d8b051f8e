# CMake toolchain for the Windows build: Debian's MinGW-w64 cross compilers for 64-bit Windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VIMBA_MINGW x86_64-w64-mingw32)
# The POSIX-threads variant: its C++ library has std::mutex and std::thread, which GoogleTest uses.
set(CMAKE_C_COMPILER ${VIMBA_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VIMBA_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${VIMBA_MINGW}-windres)

# Headers and libraries from the MinGW tree only; programs (cmake's helpers) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${VIMBA_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
