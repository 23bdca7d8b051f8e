# Fuzz target for the record file (clang's libFuzzer): configure with CXX=clang++ and -DVIMBA_FUZZ=ON.
option(VIMBA_FUZZ "Build and run the record file fuzz target (clang only)" OFF)
if(VIMBA_FUZZ)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(VIMBA_FUZZ_FLAGS -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
    add_executable(fuzz_recorde ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_recorde.cpp ${CMAKE_SOURCE_DIR}/src/recorde.cpp)
    target_include_directories(fuzz_recorde PRIVATE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(fuzz_recorde PRIVATE PkgConfig::ALLEGRO)
    target_compile_options(fuzz_recorde PRIVATE ${VIMBA_FLAGS} ${VIMBA_FUZZ_FLAGS})
    target_link_options(fuzz_recorde PRIVATE ${VIMBA_FUZZ_FLAGS})
    set(VIMBA_FUZZ_RUNS 50000 CACHE STRING "Inputs the record file fuzz test tries")
    # A failing input is kept in the build folder as recorde-fuzz-crash-*.
    add_test(NAME recorde_fuzz COMMAND fuzz_recorde -runs=${VIMBA_FUZZ_RUNS} -max_len=64
      -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/recorde-fuzz-)
    set_tests_properties(recorde_fuzz PROPERTIES LABELS fuzz TIMEOUT 600)
  else()
    message(WARNING "VIMBA_FUZZ needs clang (CXX=clang++); the fuzz target is not built")
  endif()
endif()
