# Asset pipeline: the generator of data/fontes, the data file built from them (target "dados"),
# and the patch set the music needs, built next to the game (patches.dat, in ALL).

set(VIMBA_FONTES ${CMAKE_SOURCE_DIR}/data/fontes)

# The generator is small; it stays in ALL so the tests can check the committed sources against it.
# One file per medium, as the game's sources are split by subsystem (shared pieces: recursos.h).
add_executable(gerar_recursos
  ${CMAKE_SOURCE_DIR}/tools/recursos/gerar_recursos.cpp
  ${CMAKE_SOURCE_DIR}/tools/recursos/comum.cpp
  ${CMAKE_SOURCE_DIR}/tools/recursos/paleta.cpp
  ${CMAKE_SOURCE_DIR}/tools/recursos/imagens.cpp
  ${CMAKE_SOURCE_DIR}/tools/recursos/icones.cpp
  ${CMAKE_SOURCE_DIR}/tools/recursos/sons.cpp
  ${CMAKE_SOURCE_DIR}/tools/recursos/musica.cpp)
find_package(ZLIB REQUIRED)  # the PNG icons' deflate
target_link_libraries(gerar_recursos PRIVATE PkgConfig::ALLEGRO ZLIB::ZLIB m)
target_compile_options(gerar_recursos PRIVATE ${VIMBA_FLAGS})

find_program(VIMBA_DAT dat REQUIRED)
find_program(VIMBA_PAT2DAT pat2dat REQUIRED)

# Regenerates the sources and data/vimba.dat in the source tree (commit the result).
add_custom_target(dados
  COMMAND gerar_recursos ${VIMBA_FONTES} ${CMAKE_SOURCE_DIR}/src
  COMMAND bash ${CMAKE_SOURCE_DIR}/tools/faz_dat.sh ${CMAKE_SOURCE_DIR}/data/vimba.dat ${VIMBA_FONTES}
  COMMAND ${VIMBA_DAT} -l ${CMAKE_SOURCE_DIR}/data/vimba.dat
  DEPENDS gerar_recursos
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "Regenerating data/fontes, the icon and data/vimba.dat"
  VERBATIM)

# The music's instruments from Debian's freepats, for the library's software synthesizer.
set(VIMBA_FREEPATS_CFG /etc/timidity/freepats.cfg CACHE FILEPATH "timidity configuration of the freepats patch set")
if(NOT EXISTS ${VIMBA_FREEPATS_CFG})
  message(FATAL_ERROR "${VIMBA_FREEPATS_CFG} not found: install the freepats package (tools/deps.sh)")
endif()
set(VIMBA_GUS ${CMAKE_BINARY_DIR}/freepats_gus)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/patches.dat
  COMMAND bash ${CMAKE_SOURCE_DIR}/tools/cfg_gus.sh ${VIMBA_FREEPATS_CFG} ${VIMBA_GUS}
  COMMAND ${VIMBA_PAT2DAT} -o ${CMAKE_BINARY_DIR}/patches.dat ${VIMBA_GUS}/default.cfg ${VIMBA_FONTES}/musica.mid
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/cfg_gus.sh ${VIMBA_FONTES}/musica.mid ${VIMBA_FREEPATS_CFG}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "Building patches.dat for the music"
  VERBATIM)
add_custom_target(patches ALL DEPENDS ${CMAKE_BINARY_DIR}/patches.dat)
