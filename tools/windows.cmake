# Windows build pieces (MinGW-w64 cross build made by tools/windows.sh): the library's static
# build as the target the rest of the build links, and the finishing of vimba.exe.
enable_language(RC)

set(VIMBA_ALLEGRO_WINDOWS "${CMAKE_BINARY_DIR}/allegro" CACHE PATH
  "Prefix of the library's static Windows build (include/, lib/liballeg.a)")
if(NOT EXISTS "${VIMBA_ALLEGRO_WINDOWS}/lib/liballeg.a")
  message(FATAL_ERROR "${VIMBA_ALLEGRO_WINDOWS}/lib/liballeg.a not found: build with tools/windows.sh")
endif()

# Under the same name the Linux build gets from pkg-config. Linked statically, with the system
# libraries the library calls; libgcc, libstdc++ and winpthread go in too (-static), so the exe
# needs no DLL that Windows does not have.
add_library(PkgConfig::ALLEGRO INTERFACE IMPORTED)
set_target_properties(PkgConfig::ALLEGRO PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${VIMBA_ALLEGRO_WINDOWS}/include"
  INTERFACE_COMPILE_DEFINITIONS ALLEGRO_STATICLINK
  INTERFACE_LINK_LIBRARIES "${VIMBA_ALLEGRO_WINDOWS}/lib/liballeg.a;kernel32;user32;gdi32;comdlg32;ole32;dinput;ddraw;dxguid;winmm;dsound;winhttp"
  INTERFACE_LINK_OPTIONS "-static")

# vimba.exe: a GUI program (no console) carrying the icon resource, stripped. Called by the
# top-level build right after the game's targets (which then adds the Windows test programs).
function(vimba_windows_final)
  target_sources(vimba PRIVATE ${CMAKE_SOURCE_DIR}/src/vimba.rc)
  set_source_files_properties(${CMAKE_SOURCE_DIR}/src/vimba.rc PROPERTIES
    OBJECT_DEPENDS "${CMAKE_SOURCE_DIR}/src/vimba.ico;${CMAKE_SOURCE_DIR}/src/vimba.manifest"
    COMPILE_DEFINITIONS "VIMBA_VERSAO=${PROJECT_VERSION};VIMBA_VERSAO_NUM=${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
  set_target_properties(vimba PROPERTIES WIN32_EXECUTABLE ON)
  # The command line in wide characters (CommandLineToArgvW, src/main.cpp).
  target_link_libraries(vimba PRIVATE shell32)
  # Shipped without its debugging symbols, and without a link time in its header, so the same
  # source links the same bytes.
  target_link_options(vimba PRIVATE -s -Wl,--no-insert-timestamp)
endfunction()
