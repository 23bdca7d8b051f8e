# CMake toolchain for the web build: Debian's Emscripten (emcc), through its own platform file.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# Debian's Node does not look in Debian's module folder, where emcc's JS optimizer finds its
# modules (acorn): every compile and link runs with it named.
set(VIMBA_EMCC_AMBIENTE env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_COMPILER_LAUNCHER ${VIMBA_EMCC_AMBIENTE})
set(CMAKE_CXX_COMPILER_LAUNCHER ${VIMBA_EMCC_AMBIENTE})
set(CMAKE_C_LINKER_LAUNCHER ${VIMBA_EMCC_AMBIENTE})
set(CMAKE_CXX_LINKER_LAUNCHER ${VIMBA_EMCC_AMBIENTE})
