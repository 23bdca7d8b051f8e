# Read by cpack as it packs: the file times in the .deb come from the last commit
# (SOURCE_DATE_EPOCH), so the same commit packs the same bytes whenever it is built. A time given
# in the environment wins; outside a git clone, without one, the times are the build's own.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C "${CPACK_VIMBA_FONTE}" log -1 --format=%ct
    OUTPUT_VARIABLE vimba_epoca OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE vimba_git ERROR_QUIET)
  if(vimba_git EQUAL 0 AND vimba_epoca MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} "${vimba_epoca}")
  endif()
endif()
