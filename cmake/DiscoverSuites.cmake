# Run at build time (cmake -P) after a test program is linked: lists its tests and
# writes a CTest file with one test per GoogleTest suite. A suite runs in one
# process, as GoogleTest itself runs tests, so that the cost of starting a process
# (an X server, Qt and the sanitizers for a GUI program) is paid once per suite
# rather than once per case. With GROUP, neighbouring suites share a process until
# it holds GROUP cases or more: a test named after its suites, joined by "+".
#
# Variables: PROGRAM, OUT, EMULATOR (may be empty), FILTER (may be empty),
# SUFFIX (may be empty), ENVIRONMENT (a ;-list), TIMEOUT, GROUP (may be empty).
set(list_args --gtest_list_tests)
if(FILTER)
  list(APPEND list_args "--gtest_filter=${FILTER}")
endif()
execute_process(COMMAND "${PROGRAM}" ${list_args}
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 120)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${PROGRAM} failed (${result}):\n${errors}")
endif()

# The listing names a suite on its own line ("Suite." or "Prefix/Suite.  # TypeParam")
# and its cases indented below it ("  Case" or "  Case/0  # GetParam() = ...").
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
set(suite "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "  #.*" "" line "${line}")
  if(line MATCHES "^([^ ]+)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(cases_${suite} "")
  elseif(line MATCHES "^  ([^ ]+)$" AND suite)
    set(case "${CMAKE_MATCH_1}")
    if(NOT case MATCHES "^DISABLED_" AND NOT suite MATCHES "(^|/)DISABLED_")
      list(APPEND cases_${suite} "${suite}.${case}")
    endif()
  endif()
endforeach()

# The tests: one per suite, or per run of neighbouring suites with GROUP.
set(tests)
set(names "")
set(filters "")
set(count 0)
foreach(suite IN LISTS suites)
  if(NOT cases_${suite})
    continue()
  endif()
  list(APPEND names "${suite}")
  list(APPEND filters ${cases_${suite}})
  list(LENGTH cases_${suite} n)
  math(EXPR count "${count} + ${n}")
  if(NOT GROUP OR count GREATER_EQUAL GROUP)
    list(JOIN names "+" name)
    list(APPEND tests "${name}")
    # The exact cases, so that a filtered variant runs only the listed ones.
    list(JOIN filters ":" filter_${name})
    set(names "")
    set(filters "")
    set(count 0)
  endif()
endforeach()
if(names)
  list(JOIN names "+" name)
  list(APPEND tests "${name}")
  list(JOIN filters ":" filter_${name})
endif()

set(script "# Written by DiscoverSuites.cmake from ${PROGRAM}\n")
foreach(test IN LISTS tests)
  set(name "${test}${SUFFIX}")
  string(APPEND script
    "add_test([==[${name}]==] ${EMULATOR} [==[${PROGRAM}]==] [==[--gtest_filter=${filter_${test}}]==])\n"
    # A filter that matches nothing must not pass as a suite that ran.
    "set_tests_properties([==[${name}]==] PROPERTIES TIMEOUT ${TIMEOUT}"
    " FAIL_REGULAR_EXPRESSION [==[Running 0 tests from 0 test suites]==]")
  if(ENVIRONMENT)
    string(APPEND script " ENVIRONMENT [==[${ENVIRONMENT}]==]")
  endif()
  string(APPEND script ")\n")
endforeach()
file(WRITE "${OUT}" "${script}")
