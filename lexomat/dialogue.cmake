target_sources(lexomat_lib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/dialogue_stub.cc
)
