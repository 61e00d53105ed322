# Runs whole_program once (one round, one second idle) and checks with bench_compare --smoke
# that its results are sound and hold every figure the baseline's whole_program list names.
# No timing goals.
file(MAKE_DIRECTORY ${OUT})
set(out ${OUT}/whole.json)
file(REMOVE ${out})
execute_process(COMMAND ${WHOLE} --runs 1 --idle 1 --game ${GAME} --floor ${FLOOR}
  --text-floor ${TEXT_FLOOR} --still-floor ${STILL_FLOOR} --assets ${ASSETS} --out ${out} --shots ${OUT}/shots
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "whole_program failed: ${status}")
endif()
execute_process(COMMAND ${COMPARE} --smoke --goals whole_program ${BASELINE} ${out}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "bench_compare --smoke failed: ${status}")
endif()
