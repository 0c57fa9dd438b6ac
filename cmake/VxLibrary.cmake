# vx_library(<folder> [DEPS <targets...>])
# One static library per source folder, named vx_<folder in lower case>, built from every
# .cpp of the folder and its subfolders. A folder without sources yet is an interface library.
function(vx_library folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  string(TOLOWER "vx_${folder}" target)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# vx_test(<folder> [CHECK_LEAKS] [SERIAL] [DEPS <targets...>])
# Every test has a time limit far above its slowest run on a busy two-core machine: a test that
# hangs is stopped there and failed by name, and the run goes on without it.
set(VX_TEST_TIME_LIMIT 900 CACHE STRING "Seconds a test may run before CTest stops it and fails it")

# vx_limit_test_time(): gives each test added so far in the calling folder that has no time limit of
# its own the limit of all tests, VX_TEST_TIME_LIMIT (vx_test gives its tests that limit itself).
function(vx_limit_test_time)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} TIMEOUT limit)
    if(NOT limit)
      set_tests_properties(${test} PROPERTIES TIMEOUT ${VX_TEST_TIME_LIMIT})
    endif()
  endforeach()
endfunction()

# One GoogleTest executable per test folder, test_<folder>, registered with CTest.
# Tests run headless (see tests/CMakeLists.txt). CHECK_LEAKS turns on LeakSanitizer for folders
# whose tests open no window (the GL and D-Bus libraries under the window leak on their own).
# SERIAL runs the folder's tests with no other test beside them, for tests that listen to sound
# played in real time and must not be starved by a busy machine (not together with CHECK_LEAKS).
function(vx_test folder)
  cmake_parse_arguments(ARG "CHECK_LEAKS;SERIAL" "" "DEPS" ${ARGN})
  set(properties PROPERTIES TIMEOUT ${VX_TEST_TIME_LIMIT})
  # One variable at most: gtest_discover_tests would split a list of them.
  if(ARG_CHECK_LEAKS AND VX_SANITIZE)
    list(APPEND properties ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1")
  elseif(ARG_SERIAL)
    list(APPEND properties RUN_SERIAL TRUE)
  endif()
  string(TOLOWER "test_${folder}" target)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} vx_testsupport GTest::gtest GTest::gmock)
  if(VX_SANITIZE)
    # The sanitizer build is the one CI makes from nothing: the test framework and the standard
    # headers most tests include are parsed once per program instead of once per file. (ccache
    # does not cache compiles that use a precompiled header, so the other builds go without.)
    target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <algorithm> <cmath> <filesystem> <fstream>
                              <functional> <memory> <string> <vector>)
  endif()
  # CTest lists each program's tests before it runs them. A sanitizer build on a busy or small
  # machine takes seconds to list them, past CMake's default limit of 5 s, which would fail the
  # run before any test: the limit is set far above any listing, so only the tests decide.
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 300
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    ${properties})
endfunction()

# vx_forbid_includes(<folder> <higher folders...>)
# The sources of src/<folder> may include no header of the given folders: checked when CMake
# configures and again before every build of vx_<folder>. Each rule is kept in the global
# property VX_LAYER_RULES (<folder>:<folder>,<folder>...) for the check's own tests.
include(${CMAKE_CURRENT_LIST_DIR}/CheckLayerIncludes.cmake)
function(vx_forbid_includes folder)
  set(forbidden ${ARGN})
  set(path ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
  vx_check_layer_includes(${path} "${forbidden}")
  string(TOLOWER "vx_${folder}" library)
  string(REPLACE ";" "," forbidden_argument "${forbidden}")
  set_property(GLOBAL APPEND PROPERTY VX_LAYER_RULES "${folder}:${forbidden_argument}")
  add_custom_target(${library}_layer_check
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${path} -DFORBIDDEN=${forbidden_argument}
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake
    COMMENT "Checking that ${folder} includes no header of a higher layer"
    VERBATIM)
  add_dependencies(${library} ${library}_layer_check)
endfunction()

# vx_confine_includes(<name> <library> FILES <files...> ALLOW <prefixes...>)
# The given files (relative to src) may include, of the headers under a folder, only those whose
# path starts with one of the prefixes (e.g. "math/" or "AI/NavPath.h"): checked when CMake
# configures and again before every build of the library. Each rule is kept in the global
# property VX_CONFINED_RULES (<name>:<prefix>,<prefix>...) for the check's own tests.
function(vx_confine_includes name library)
  cmake_parse_arguments(ARG "" "" "FILES;ALLOW" ${ARGN})
  list(TRANSFORM ARG_FILES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  vx_check_confined_includes("${ARG_FILES}" "${ARG_ALLOW}")
  string(REPLACE ";" "," files_argument "${ARG_FILES}")
  string(REPLACE ";" "," allowed_argument "${ARG_ALLOW}")
  set_property(GLOBAL APPEND PROPERTY VX_CONFINED_RULES "${name}:${allowed_argument}")
  add_custom_target(${name}_include_check
    COMMAND ${CMAKE_COMMAND} -DFILES=${files_argument} -DALLOWED=${allowed_argument}
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake
    COMMENT "Checking that ${name} includes only ${allowed_argument}"
    VERBATIM)
  add_dependencies(${library} ${name}_include_check)
endfunction()
