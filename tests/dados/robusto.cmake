# The loader used by the damaged and unusable data-file tests: start-up's data-file steps alone.
add_executable(carrega_dados ${CMAKE_CURRENT_LIST_DIR}/carrega_dados.cpp)
target_link_libraries(carrega_dados PRIVATE vimba_core)
target_compile_options(carrega_dados PRIVATE ${VIMBA_FLAGS})
set_target_properties(carrega_dados PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
