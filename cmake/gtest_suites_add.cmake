# Run by CTest before the tests (see gtest_suites.cmake): lists the suites of
# one test program and adds a test for each.
execute_process(
  COMMAND "${QV_SUITES_PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${QV_SUITES_WORKING_DIR}"
  TIMEOUT 120
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  # A test that fails and says why, rather than tests that silently vanish.
  add_test("${QV_SUITES_TARGET}.listing" "${QV_SUITES_CMAKE}" -E echo
    "listing the tests of ${QV_SUITES_PROGRAM} failed (${result}): ${errors}")
  set_tests_properties("${QV_SUITES_TARGET}.listing" PROPERTIES WILL_FAIL TRUE)
  return()
endif()
# Parameter values printed after '#' may hold anything; only the suite lines
# (no leading space) matter, up to their first '.'.
string(REGEX REPLACE "[][;\\\\]" "_" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^([^ .#]+)\\.")
    continue()
  endif()
  set(suite "${CMAKE_MATCH_1}")
  # Disabled suites stay disabled, as GoogleTest treats them.
  if(suite MATCHES "^DISABLED_")
    continue()
  endif()
  set(name "${QV_SUITES_TARGET}.${suite}")
  add_test("${name}" "${QV_SUITES_PROGRAM}" "--gtest_filter=${suite}.*")
  # A suite takes as long as all its cases: a sanitizer build's slowest
  # suites need more than CTest's default timeout per test.
  set_tests_properties("${name}" PROPERTIES
    WORKING_DIRECTORY "${QV_SUITES_WORKING_DIR}"
    ENVIRONMENT "${QV_SUITES_ENVIRONMENT}"
    TIMEOUT 1200)
endforeach()
