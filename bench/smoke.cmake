# Runs each benchmark binary briefly and checks with bench_compare --smoke that the results
# are sound and that every benchmark the baseline names ran. No timing goals.
set(results)
foreach(binary GAME WINDOW)
  if(DEFINED ${binary})
    set(out ${OUT}/${binary}.json)
    file(MAKE_DIRECTORY ${OUT})
    file(REMOVE ${out})
    execute_process(COMMAND ${${binary}} --benchmark_min_time=0.001
      --benchmark_out=${out} --benchmark_out_format=json
      OUTPUT_QUIET RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${${binary}} failed: ${status}")
    endif()
    list(APPEND results ${out})
  endif()
endforeach()
execute_process(COMMAND ${COMPARE} --smoke ${BASELINE} ${results} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "bench_compare --smoke failed: ${status}")
endif()
