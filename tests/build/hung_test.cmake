# Builds the hung-test fixture with the project's vx_test and vx_limit_test_time and checks that
# CTest stops both of its hanging tests at their limit and names them as failed, so that one test
# that hangs cannot hold a whole run.
#   cmake -DSOURCE=<checkout> -DWORK=<scratch folder> -P hung_test.cmake
include(${CMAKE_CURRENT_LIST_DIR}/build_fixture.cmake)
vx_build_fixture(${SOURCE}/tests/build/hung_test ${WORK})
# Without a limit the run would never end: this one gives up after 120 s.
execute_process(COMMAND ${CMAKE_CTEST_COMMAND} -j 2 WORKING_DIRECTORY ${WORK} TIMEOUT 120
                RESULT_VARIABLE ran OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(ran EQUAL 0 OR NOT ran MATCHES "^[0-9]+$")
  message(FATAL_ERROR "CTest did not stop the hanging tests (${ran}):\n${output}${errors}")
endif()
foreach(name Hung.Forever plain_hang)
  if(NOT output MATCHES "${name} [^\n]*Timeout")
    message(FATAL_ERROR "${name} was not failed at its limit:\n${output}${errors}")
  endif()
endforeach()
