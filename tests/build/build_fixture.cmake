# vx_build_fixture(<fixture folder> <scratch folder>): configures and builds a fixture project of
# tests/build in the scratch folder, which it empties first, against the checkout SOURCE that the
# check was given; stops the check when either fails.
function(vx_build_fixture fixture work)
  file(REMOVE_RECURSE ${work})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${fixture} -B ${work} -DVX_SOURCE=${SOURCE}
                  RESULT_VARIABLE configured OUTPUT_QUIET)
  if(NOT configured EQUAL 0)
    message(FATAL_ERROR "the fixture does not configure")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${work} RESULT_VARIABLE built OUTPUT_QUIET)
  if(NOT built EQUAL 0)
    message(FATAL_ERROR "the fixture does not build")
  endif()
endfunction()
