# Windows tests. In the Windows build (tools/windows.sh) it builds the rules', data-file and record
# file tests as Windows programs against GoogleTest built from Debian's sources; in the Linux
# build it runs those programs, and vimba.exe itself, under Wine (label "windows").

# Test programs built for Windows: the rules, the data-file checks and the record file.
set(VIMBA_TESTES_WINDOWS test_recorde test_arquivo_dados test_dados test_fumaca test_movimento
  test_colisao test_colocacao test_jogo test_pausa)

if(WIN32)
  set(gtest_disable_pthreads ON CACHE BOOL "GoogleTest with Windows threads" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # The source folder is the Linux one; Wine shows it on drive Z: and a path from / reaches it.
  add_library(vimba_apoio OBJECT ${CMAKE_CURRENT_LIST_DIR}/apoio.cpp)
  target_link_libraries(vimba_apoio PUBLIC vimba_core GTest::gtest)
  target_compile_definitions(vimba_apoio PRIVATE
    VIMBA_FONTE_PADRAO="${CMAKE_SOURCE_DIR}" VIMBA_BUILD_PADRAO="${CMAKE_BINARY_DIR}"
    VIMBA_BIN_PADRAO="${CMAKE_BINARY_DIR}/vimba.exe")
  target_compile_options(vimba_apoio PRIVATE ${VIMBA_FLAGS})
  foreach(nome IN LISTS VIMBA_TESTES_WINDOWS)
    add_executable(${nome} ${CMAKE_CURRENT_LIST_DIR}/${nome}.cpp)
    target_link_libraries(${nome} PRIVATE vimba_apoio GTest::gtest_main)
    target_compile_options(${nome} PRIVATE ${VIMBA_FLAGS})
    set_target_properties(${nome} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  endforeach()
  return()
endif()

option(VIMBA_TESTS_WINDOWS "Run the Windows build's tests under Wine (build it first: tools/windows.sh)" ON)
if(NOT VIMBA_TESTS_WINDOWS)
  return()
endif()
set(VIMBA_WINDOWS_BUILD ${CMAKE_SOURCE_DIR}/build-windows)
foreach(nome IN LISTS VIMBA_TESTES_WINDOWS)
  add_test(NAME windows.${nome}
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/wine_gtest.sh ${VIMBA_WINDOWS_BUILD}/tests/${nome}.exe)
  set_tests_properties(windows.${nome} PROPERTIES
    ENVIRONMENT "VIMBA_WINDOWS_BUILD=${VIMBA_WINDOWS_BUILD}" TIMEOUT 600 LABELS windows)
endforeach()
add_test(NAME windows.vimba_exe COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/wine_e2e.sh)
set_tests_properties(windows.vimba_exe PROPERTIES
  ENVIRONMENT "VIMBA_WINDOWS_BUILD=${VIMBA_WINDOWS_BUILD};${VIMBA_TEST_ENV}" TIMEOUT 600 LABELS windows)
