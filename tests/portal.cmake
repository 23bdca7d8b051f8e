# The transit tests watch the wait that ends each frame: the library's rest() is wrapped in their
# programs, so they see the exact milliseconds the game asked for.
foreach(alvo test_portal test_portal_asan)
  if(TARGET ${alvo})
    target_link_options(${alvo} PRIVATE -Wl,--wrap=rest)
  endif()
endforeach()
