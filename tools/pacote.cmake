# The Debian package space-vimba (install rules and CPack): `cmake --build build --target package`
# leaves build/space-vimba_<version>_<arch>.deb. Linux only.
#
# Layout: the launcher /usr/games/space-vimba (pacote/space-vimba) runs the game from
# /usr/lib/games/space-vimba (next to patches.dat, where the library looks for the patch set) in
# the player's own folder, with a link to /usr/share/games/space-vimba/vimba.dat.
if(WIN32 OR NOT UNIX)
  return()
endif()
find_program(VIMBA_DPKG dpkg)
if(NOT VIMBA_DPKG)
  message(STATUS "dpkg not found: the Debian package is not set up")
  return()
endif()

set(VIMBA_PACOTE space-vimba)
set(VIMBA_APPSTREAM_ID invalid.spacevimba.space_vimba)  # see the note in its metainfo file
set(VIMBA_JOGO_DIR lib/games/${VIMBA_PACOTE})
set(VIMBA_DOC_DIR share/doc/${VIMBA_PACOTE})
set(VIMBA_PACOTE_SRC ${CMAKE_SOURCE_DIR}/pacote)
set(VIMBA_PACOTE_BIN ${CMAKE_BINARY_DIR}/pacote)

# The man page (with the project's version) and the changelog, compressed as Debian wants them.
configure_file(${VIMBA_PACOTE_SRC}/space-vimba.6.in ${VIMBA_PACOTE_BIN}/space-vimba.6 @ONLY)
set(VIMBA_COMPRIME sh -c "gzip -9 -n -c \"$1\" >\"$2\"" gzip)
add_custom_command(
  OUTPUT ${VIMBA_PACOTE_BIN}/space-vimba.6.gz ${VIMBA_PACOTE_BIN}/changelog.gz
  COMMAND ${VIMBA_COMPRIME} ${VIMBA_PACOTE_BIN}/space-vimba.6 ${VIMBA_PACOTE_BIN}/space-vimba.6.gz
  COMMAND ${VIMBA_COMPRIME} ${VIMBA_PACOTE_SRC}/changelog ${VIMBA_PACOTE_BIN}/changelog.gz
  DEPENDS ${VIMBA_PACOTE_BIN}/space-vimba.6 ${VIMBA_PACOTE_SRC}/changelog
  COMMENT "Compressing the man page and the changelog for the package"
  VERBATIM)
add_custom_target(pacote_docs ALL DEPENDS ${VIMBA_PACOTE_BIN}/space-vimba.6.gz ${VIMBA_PACOTE_BIN}/changelog.gz)

install(TARGETS vimba RUNTIME DESTINATION ${VIMBA_JOGO_DIR})
install(FILES ${CMAKE_BINARY_DIR}/patches.dat DESTINATION ${VIMBA_JOGO_DIR})
install(PROGRAMS ${VIMBA_PACOTE_SRC}/space-vimba DESTINATION games)
install(FILES ${CMAKE_SOURCE_DIR}/data/vimba.dat DESTINATION share/games/${VIMBA_PACOTE})
install(FILES ${VIMBA_PACOTE_SRC}/space-vimba.desktop DESTINATION share/applications)
# The replay file's type (*.vimba), so a file manager opens a replay with the game.
install(FILES ${VIMBA_PACOTE_SRC}/space-vimba.xml DESTINATION share/mime/packages)
install(FILES ${CMAKE_SOURCE_DIR}/src/icone32.png DESTINATION share/icons/hicolor/32x32/apps RENAME ${VIMBA_PACOTE}.png)
install(FILES ${CMAKE_SOURCE_DIR}/src/icone128.png DESTINATION share/icons/hicolor/128x128/apps RENAME ${VIMBA_PACOTE}.png)
install(FILES ${VIMBA_PACOTE_SRC}/${VIMBA_APPSTREAM_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${VIMBA_PACOTE_BIN}/space-vimba.6.gz DESTINATION share/man/man6)
install(FILES ${VIMBA_PACOTE_SRC}/copyright ${VIMBA_PACOTE_BIN}/changelog.gz DESTINATION ${VIMBA_DOC_DIR})

execute_process(COMMAND ${VIMBA_DPKG} --print-architecture
  OUTPUT_VARIABLE VIMBA_ARQUITETURA OUTPUT_STRIP_TRAILING_WHITESPACE)
set(VIMBA_DEB ${CMAKE_BINARY_DIR}/${VIMBA_PACOTE}_${PROJECT_VERSION}_${VIMBA_ARQUITETURA}.deb)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${VIMBA_PACOTE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Space Vimba developers <developers@spacevimba.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade snake game in space")
set(CPACK_PACKAGE_DESCRIPTION "Steer a snake of spinning segments with the arrow keys through an arena
walled on all four sides, and eat the crystals lying about: each one makes
the snake four segments longer. A rotating portal swallows the snake and
sets it down elsewhere. Each player's record is kept in
~/.local/share/space-vimba.")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${VIMBA_ARQUITETURA})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries from the binary itself; xmessage (x11-utils) shows the end-of-run message box.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS x11-utils)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Times from the last commit (see the file); the files themselves are the same wherever they are
# built, as the root CMakeLists.txt maps the build's folders out of the binary.
set(CPACK_VIMBA_FONTE ${CMAKE_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/tools/pacote_epoca.cmake)
include(CPack)
