# The introduction, the chooser and the digits question, on the headless
# console.
add_executable(lexomat_dialogue_tests
  ${CMAKE_CURRENT_LIST_DIR}/dialogue_introduction_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/dialogue_chooser_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/dialogue_digits_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/dialogue_whole_run_test.cc
)
target_link_libraries(lexomat_dialogue_tests PRIVATE lexomat_lib GTest::gtest_main)
gtest_discover_tests(lexomat_dialogue_tests)

# The real program in a real terminal (a private tmux server); skipped where
# tmux is missing.
add_test(NAME lexomat_dialogue_end_to_end
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/dialogue_end_to_end.sh $<TARGET_FILE:lexomat>)
set_tests_properties(lexomat_dialogue_end_to_end PROPERTIES
  SKIP_RETURN_CODE 77 TIMEOUT 120)
