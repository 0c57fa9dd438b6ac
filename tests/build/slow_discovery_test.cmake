# Builds the slow-listing fixture with the project's vx_test and checks that CTest still finds its
# test, so that a busy machine cannot turn CI red before a test has run.
#   cmake -DSOURCE=<checkout> -DWORK=<scratch folder> -P slow_discovery_test.cmake
include(${CMAKE_CURRENT_LIST_DIR}/build_fixture.cmake)
vx_build_fixture(${SOURCE}/tests/build/slow_discovery ${WORK})
execute_process(COMMAND ${CMAKE_CTEST_COMMAND} -N WORKING_DIRECTORY ${WORK}
                RESULT_VARIABLE listed OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
if(NOT listed EQUAL 0 OR NOT listing MATCHES "Slow\\.Listing")
  message(FATAL_ERROR "CTest did not find the slow program's test (exit ${listed}):\n${listing}${errors}")
endif()
