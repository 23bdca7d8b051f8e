# The data file's fuzz target (tests/fuzz_dados.cpp): its regression corpus replayed under
# AddressSanitizer and UndefinedBehaviorSanitizer in every build, and, with clang and
# -DVIMBA_FUZZ=ON, the libFuzzer build with a short run (label fuzz) and the long run (label
# longo, left out of everything else).
set(VIMBA_DADOS_SAN -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
add_executable(repete_dados ${CMAKE_CURRENT_LIST_DIR}/repete_dados.cpp ${CMAKE_CURRENT_LIST_DIR}/fuzz_dados.cpp
  ${CMAKE_SOURCE_DIR}/src/dados.cpp)
target_include_directories(repete_dados PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(repete_dados PRIVATE PkgConfig::ALLEGRO)
target_compile_options(repete_dados PRIVATE ${VIMBA_FLAGS} ${VIMBA_DADOS_SAN})
target_link_options(repete_dados PRIVATE ${VIMBA_DADOS_SAN})
set_target_properties(repete_dados PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_test(NAME dados_corpus COMMAND repete_dados ${CMAKE_CURRENT_LIST_DIR}/corpus_dados)
set_tests_properties(dados_corpus PROPERTIES LABELS unit TIMEOUT 300)

if(VIMBA_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(VIMBA_DADOS_FUZZ -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
  add_executable(fuzz_dados ${CMAKE_CURRENT_LIST_DIR}/fuzz_dados.cpp ${CMAKE_SOURCE_DIR}/src/dados.cpp)
  target_include_directories(fuzz_dados PRIVATE ${CMAKE_SOURCE_DIR}/src)
  # VIMBA_ALLEGRO_FUZZ: a static copy of the library built with the sanitizers (see the README),
  # so that the fuzzer also sees inside it; else the installed library.
  set(VIMBA_ALLEGRO_FUZZ "" CACHE FILEPATH "Sanitized static liballeg.a for the data file fuzzer")
  set(VIMBA_ALLEGRO_FUZZ_INCLUDE "" CACHE STRING "Its include folders (source and build), ;-separated")
  if(VIMBA_ALLEGRO_FUZZ)
    target_include_directories(fuzz_dados BEFORE PRIVATE ${VIMBA_ALLEGRO_FUZZ_INCLUDE})
    target_compile_definitions(fuzz_dados PRIVATE ALLEGRO_STATICLINK)
    target_link_libraries(fuzz_dados PRIVATE ${VIMBA_ALLEGRO_FUZZ} X11 Xext Xpm Xxf86vm Xcursor m dl pthread)
  else()
    target_link_libraries(fuzz_dados PRIVATE PkgConfig::ALLEGRO)
  endif()
  target_compile_options(fuzz_dados PRIVATE ${VIMBA_FLAGS} ${VIMBA_DADOS_FUZZ})
  target_link_options(fuzz_dados PRIVATE ${VIMBA_DADOS_FUZZ})
  set(VIMBA_FUZZ_DADOS_RUNS 2000 CACHE STRING "Inputs the short data file fuzz test tries")
  set(VIMBA_FUZZ_DADOS_S 1800 CACHE STRING "Seconds of the long data file fuzz run")
  add_test(NAME dados_fuzz COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/fuzz_dados.sh -runs=${VIMBA_FUZZ_DADOS_RUNS})
  add_test(NAME dados_fuzz_longo COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/fuzz_dados.sh -max_total_time=${VIMBA_FUZZ_DADOS_S})
  set_tests_properties(dados_fuzz PROPERTIES LABELS fuzz TIMEOUT 900
    ENVIRONMENT "VIMBA_FONTE=${CMAKE_SOURCE_DIR};VIMBA_BUILD=${CMAKE_BINARY_DIR}")
  set_tests_properties(dados_fuzz_longo PROPERTIES LABELS longo TIMEOUT 100000
    ENVIRONMENT "VIMBA_FONTE=${CMAKE_SOURCE_DIR};VIMBA_BUILD=${CMAKE_BINARY_DIR}")
endif()
