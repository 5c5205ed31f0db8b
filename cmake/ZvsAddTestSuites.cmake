# Script mode (cmake -P), run after a test program is linked: lists the program's tests and writes one CTest
# entry per test suite, which runs the suite's cases in one process. Starting a test program costs more than
# most of its cases (the libraries' start-up, Qt, for some an X server), so a process per case spent most of
# the test phase on start-ups. A failing case still shows by name in its suite's output ("[  FAILED  ]").
# A suite whose every case skipped itself, and none failed, is reported as skipped; a disabled case keeps an
# entry of its own, reported as not run.
#
# A suite named "...OnTheDisplay" is the child half of a whole-window test: its parent starts the program again
# on the test's own X server with the child's variable set (ZvsXvfb::RunChild), and run alone every case skips.
# It gets no entry, so that a green run lists as skipped only what truly could not run here.
#
# Input: TEST_EXECUTABLE, TEST_WORKING_DIR, TEST_ENVIRONMENT, CTEST_FILE, DISCOVERY_TIMEOUT.

execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${TEST_WORKING_DIR}"
  TIMEOUT ${DISCOVERY_TIMEOUT}
  OUTPUT_VARIABLE output
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n${output}")
endif()

# Test names are C++ identifiers (with "/" and digits for parameterised ones): no brackets or semicolons.
string(REPLACE "\n" ";" lines "${output}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  if(line STREQUAL "" OR line MATCHES "gtest_main\\.cc")
    continue()
  endif()
  if(NOT line MATCHES "^ ")
    string(REGEX REPLACE "\\.( *#.*)?$" "" suite "${line}")
    if(NOT suite MATCHES "OnTheDisplay$")
      list(APPEND suites "${suite}")
    endif()
    set(cases_${suite} 0)
    set(disabled_${suite} "")
  else()
    string(STRIP "${line}" case)
    string(REGEX REPLACE " +#.*" "" case "${case}")
    if(suite MATCHES "^DISABLED_" OR case MATCHES "^DISABLED_")
      list(APPEND disabled_${suite} "${case}")
    else()
      math(EXPR cases_${suite} "${cases_${suite}} + 1")
    endif()
  endif()
endforeach()

# Skipped: the summary says no case passed, then lists the skipped ones and ends there. A failing or crashing
# case prints more after that list (and CTest would report a match as skipped whatever the exit status).
set(skip_re "\\[  PASSED  \\] 0 tests\\.\n\\[  SKIPPED \\] [0-9]+ tests?, listed below:\n(\\[  SKIPPED \\] [^\n]*\n)*$")

# Suite names repeat between programs: an entry's name starts with its program's.
get_filename_component(program "${TEST_EXECUTABLE}" NAME)
set(script "")
foreach(suite IN LISTS suites)
  set(common "WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==] ENVIRONMENT [==[${TEST_ENVIRONMENT}]==]")
  if(cases_${suite} GREATER 0)
    # COST: the larger suites start first, so that the last minutes do not wait on one long suite.
    string(APPEND script
      "add_test([==[${program}:${suite}.*]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${program}:${suite}.*]==] PROPERTIES ${common} COST ${cases_${suite}}"
      " SKIP_REGULAR_EXPRESSION [==[${skip_re}]==])\n")
  endif()
  foreach(case IN LISTS disabled_${suite})
    string(APPEND script
      "add_test([==[${program}:${suite}.${case}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.${case}]==]"
      " --gtest_also_run_disabled_tests)\n"
      "set_tests_properties([==[${program}:${suite}.${case}]==] PROPERTIES ${common} DISABLED TRUE)\n")
  endforeach()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
