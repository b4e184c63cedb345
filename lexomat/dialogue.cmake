target_sources(lexomat_lib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/introduction.cc
  ${CMAKE_CURRENT_LIST_DIR}/chooser.cc
  ${CMAKE_CURRENT_LIST_DIR}/digits_question.cc
)
