# Web build pieces (Emscripten build made by tools/web.sh): the library's static web build as the
# target the rest of the build links, and the finishing of the game's .js and .wasm for the page.

set(VIMBA_ALLEGRO_WEB "${CMAKE_BINARY_DIR}/allegro" CACHE PATH
  "Prefix of the library's static web build (include/, lib/liballeg.a)")
if(NOT EXISTS "${VIMBA_ALLEGRO_WEB}/lib/liballeg.a" OR NOT EXISTS "${VIMBA_ALLEGRO_WEB}/link.txt")
  message(FATAL_ERROR "${VIMBA_ALLEGRO_WEB}/lib/liballeg.a not found: build with tools/web.sh")
endif()

# Under the same name the Linux build gets from pkg-config, with the link options the library's
# web build lists in link.txt (ASYNCIFY, for the drivers sleep in the browser; growing memory; the
# runtime ending with main).
file(READ "${VIMBA_ALLEGRO_WEB}/link.txt" VIMBA_LINK_WEB)
string(STRIP "${VIMBA_LINK_WEB}" VIMBA_LINK_WEB)
separate_arguments(VIMBA_LINK_WEB UNIX_COMMAND "${VIMBA_LINK_WEB}")
add_library(PkgConfig::ALLEGRO INTERFACE IMPORTED)
set_target_properties(PkgConfig::ALLEGRO PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${VIMBA_ALLEGRO_WEB}/include"
  INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${VIMBA_ALLEGRO_WEB}/include"
  INTERFACE_LINK_LIBRARIES "${VIMBA_ALLEGRO_WEB}/lib/liballeg.a"
  INTERFACE_LINK_OPTIONS "${VIMBA_LINK_WEB}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${VIMBA_ALLEGRO_WEB}/link.txt")

# The game for the page: vimba.js and vimba.wasm, a factory (VimbaJogo) the page calls once per
# run, which makes the program ready without running it (the page calls its main when the run
# starts), with the file system, IndexedDB storage for the record, and the names the page uses.
# Called by the top-level build right after the game's targets.
function(vimba_web_final)
  target_link_options(vimba PRIVATE
    -sMODULARIZE=1 -sEXPORT_NAME=VimbaJogo -sENVIRONMENT=web
    -sFORCE_FILESYSTEM=1 -lidbfs.js
    "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','callMain']"
    -sINCOMING_MODULE_JS_API=['canvas','print','printErr','preRun','postRun','onExit','onAbort','noInitialRun','locateFile','instantiateWasm','onRuntimeInitialized','vimbaMensagem','vimbaAudio','vimbaFora','vimbaIdioma','vimbaPausa','vimbaResultado']
  )
  if(VIMBA_TESTS)
    include(${CMAKE_SOURCE_DIR}/tests/web/web.cmake OPTIONAL)
  endif()
endfunction()
