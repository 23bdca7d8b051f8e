# Tools of the window tests: the close button pressed through X (fecha_janela) and the checker of
# a screenshot of the game (confere_tela).
find_package(X11 REQUIRED)
add_executable(fecha_janela ${CMAKE_CURRENT_LIST_DIR}/fecha_janela.cpp)
target_link_libraries(fecha_janela PRIVATE X11::X11)
target_compile_options(fecha_janela PRIVATE ${VIMBA_FLAGS})

add_executable(confere_tela ${CMAKE_CURRENT_LIST_DIR}/confere_tela.cpp)
target_link_libraries(confere_tela PRIVATE vimba_core)
target_compile_options(confere_tela PRIVATE ${VIMBA_FLAGS})
