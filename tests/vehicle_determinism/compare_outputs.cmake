# Runs the two programs FIRST and SECOND and fails unless both succeed and
# print exactly the same text.
execute_process(COMMAND ${FIRST} OUTPUT_VARIABLE first_output RESULT_VARIABLE first_result)
execute_process(COMMAND ${SECOND} OUTPUT_VARIABLE second_output RESULT_VARIABLE second_result)
if(NOT first_result EQUAL 0 OR NOT second_result EQUAL 0)
  message(FATAL_ERROR "a program failed: ${first_result} ${second_result}")
endif()
if(first_output STREQUAL "")
  message(FATAL_ERROR "no output")
endif()
if(NOT first_output STREQUAL second_output)
  message(FATAL_ERROR "the outputs differ:\n${first_output}\n---\n${second_output}")
endif()
message(STATUS "same bits:\n${first_output}")
