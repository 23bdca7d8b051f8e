# Tests of the Debian package (label "pacote"): cpack builds it in this build folder (the fixture
# the others need), confere.sh checks it (lintian, desktop entry, AppStream, contents), and
# instalado.sh plays the unpacked package through its launcher under the virtual display.
if(DEFINED VIMBA_DEB)
  add_test(NAME pacote_monta
    COMMAND ${CMAKE_CPACK_COMMAND} -G DEB --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(pacote_monta PROPERTIES FIXTURES_SETUP pacote LABELS pacote TIMEOUT 600)
  foreach(nome confere instalado)
    add_test(NAME pacote_${nome} COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/pacote/${nome}.sh)
    set_tests_properties(pacote_${nome} PROPERTIES
      FIXTURES_REQUIRED pacote
      LABELS pacote
      TIMEOUT 600
      ENVIRONMENT "${VIMBA_TEST_ENV};VIMBA_DEB=${VIMBA_DEB}")
  endforeach()
endif()
