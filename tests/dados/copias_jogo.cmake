# The real game over damaged copies of vimba.dat (tests/copias_jogo.sh): six copies in every run,
# 250 under the label longo, left out of ./check's default run.
add_test(NAME dados_jogo COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/copias_jogo.sh 6 2026)
set_tests_properties(dados_jogo PROPERTIES ENVIRONMENT "${VIMBA_TEST_ENV}" TIMEOUT 900 LABELS e2e)
add_test(NAME dados_jogo_longo COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/copias_jogo.sh 250 7)
set_tests_properties(dados_jogo_longo PROPERTIES ENVIRONMENT "${VIMBA_TEST_ENV}" TIMEOUT 10800 LABELS longo)
