# The scripted player (jogador), its end-to-end test's settings and the soak test.
#
# The player plays the real game through its window with X11 and XTest; jogador_test.sh and the
# soak (tests/soak, label "soak", which ./check leaves out) run it.
find_package(X11 REQUIRED)
if(NOT TARGET X11::Xtst)
  message(FATAL_ERROR "the XTest library is missing: install libxtst-dev (tools/deps.sh check)")
endif()

add_executable(jogador
  player/jogador.cpp
  player/visao.cpp
  player/tela.cpp
  player/estrategia.cpp)
target_link_libraries(jogador PRIVATE PkgConfig::ALLEGRO X11::X11 X11::Xext X11::Xtst)
target_compile_options(jogador PRIVATE ${VIMBA_FLAGS})

if(TEST jogador_test)
  set_property(TEST jogador_test APPEND PROPERTY ENVIRONMENT "VIMBA_JOGADOR=$<TARGET_FILE:jogador>")
  set_property(TEST jogador_test PROPERTY TIMEOUT 180)
endif()

# Ten minutes of play against a build with AddressSanitizer and LeakSanitizer:
#   xvfb-run -a -s "-screen 0 1024x768x24" ctest -L soak --output-on-failure
# (VIMBA_SOAK_S sets the length in seconds.)
add_test(NAME soak COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/soak/soak.sh)
set_tests_properties(soak PROPERTIES
  ENVIRONMENT "${VIMBA_TEST_ENV};VIMBA_JOGADOR=$<TARGET_FILE:jogador>"
  LABELS soak
  TIMEOUT 2400)
