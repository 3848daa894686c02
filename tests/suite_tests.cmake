# Under an emulator each test process pays the emulator's start, so there a
# test program's tests run one GoogleTest suite to a process: one ctest test
# per suite ("folder.Suite"), whose filter names each of its tests. Run with
# -P after the program is built, it lists the program's tests into LIST;
# included by ctest (TEST_INCLUDE_FILES), it adds the suites' tests from that
# list. Tests whose names ("folder.Suite.Test") match the regular expression
# in the environment variable FLIGHTPLAN_TESTS_EXCLUDED are left out, as
# `ctest -E` would leave them out one by one, and so are those of SEPARATE (a
# GoogleTest filter of whole names, registered one by one elsewhere). Each
# suite's test takes PROPERTIES, those tests/CMakeLists.txt gives every test
# (the programs' folder, a core's slot).
if(CMAKE_SCRIPT_MODE_FILE)
  execute_process(COMMAND ${EMULATOR} ${PROGRAM} --gtest_list_tests
    OUTPUT_VARIABLE listed RESULT_VARIABLE status TIMEOUT 60)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed: ${status}")
  endif()
  file(WRITE ${LIST} "${listed}")
  return()
endif()

if(NOT EXISTS ${LIST})
  add_test(${FOLDER}_NOT_BUILT ${FOLDER}_NOT_BUILT)
  return()
endif()
string(REPLACE ":" ";" separate "${SEPARATE}")
set(excluded "$ENV{FLIGHTPLAN_TESTS_EXCLUDED}")
file(STRINGS ${LIST} lines)
set(suites "")
foreach(line ${lines})
  # A parameter's or a type's note follows the name after "  #".
  string(REGEX REPLACE "  #.*" "" line "${line}")
  if(line MATCHES "^([^ ]+)\\.$")
    set(suite ${CMAKE_MATCH_1})
    continue()
  elseif(NOT line MATCHES "^  ([^ ]+)$")
    continue()  # what the program says before its list
  endif()
  set(name ${suite}.${CMAKE_MATCH_1})
  # (list(FIND), not IN_LIST: ctest reads this without the project's policies)
  list(FIND separate "${name}" at)
  if(at GREATER -1 OR (excluded AND "${FOLDER}.${name}" MATCHES "${excluded}"))
    continue()
  endif()
  list(FIND suites "${suite}" at)
  if(at EQUAL -1)
    list(APPEND suites ${suite})
    set(tests_${suite} "")
  endif()
  string(APPEND tests_${suite} ":${name}")
endforeach()
foreach(suite ${suites})
  string(SUBSTRING "${tests_${suite}}" 1 -1 filter)
  add_test(${FOLDER}.${suite} ${EMULATOR} ${PROGRAM} --gtest_filter=${filter} --gtest_also_run_disabled_tests)
  set_tests_properties(${FOLDER}.${suite} PROPERTIES WORKING_DIRECTORY ${WORKING_DIRECTORY} ${PROPERTIES})
endforeach()
