# Run by CTest before the tests (see gtest_suites.cmake): adds the test of one
# test program, or one per shard. Evaluated when CTest starts, so the seed
# can be chosen then, without configuring again.

# A program this build does not make (EXCLUDE_FROM_ALL) has no test here.
if(QV_SUITES_LEFT_OUT)
  return()
endif()
set(seed 1)
if(DEFINED ENV{QV_TEST_SEED})
  # GoogleTest takes 1 to 99999; 0 would mean "from the clock", which no
  # failure could replay.
  if(NOT "$ENV{QV_TEST_SEED}" MATCHES "^[1-9][0-9]?[0-9]?[0-9]?[0-9]?$")
    # A test that fails and says why, rather than an order nobody asked for.
    add_test("${QV_SUITES_TARGET}.seed" "${QV_SUITES_CMAKE}" -E echo
      "QV_TEST_SEED must be a number from 1 to 99999, not '$ENV{QV_TEST_SEED}'")
    set_tests_properties("${QV_SUITES_TARGET}.seed" PROPERTIES WILL_FAIL TRUE)
    return()
  endif()
  set(seed "$ENV{QV_TEST_SEED}")
endif()
set(shards 1)
if(QV_SUITES_SHARDS MATCHES "^[1-9][0-9]*$")
  set(shards "${QV_SUITES_SHARDS}")
endif()
set(command "${QV_SUITES_PROGRAM}" --gtest_shuffle "--gtest_random_seed=${seed}")
# A long program's cost starts it (or its shards) among the first.
set(cost)
if(QV_SUITES_COST MATCHES "^[0-9]+$")
  set(cost COST "${QV_SUITES_COST}")
endif()
if(shards EQUAL 1)
  add_test("${QV_SUITES_TARGET}" ${command})
  # A whole program under a sanitizer takes as long as all its cases: more
  # than CTest's default timeout per test.
  set_tests_properties("${QV_SUITES_TARGET}" PROPERTIES
    WORKING_DIRECTORY "${QV_SUITES_WORKING_DIR}"
    ENVIRONMENT "${QV_SUITES_ENVIRONMENT}"
    TIMEOUT 1800 ${cost})
  return()
endif()
math(EXPR last "${shards} - 1")
foreach(index RANGE ${last})
  math(EXPR number "${index} + 1")
  set(name "${QV_SUITES_TARGET}.shard${number}")
  add_test("${name}" ${command})
  set_tests_properties("${name}" PROPERTIES
    WORKING_DIRECTORY "${QV_SUITES_WORKING_DIR}"
    ENVIRONMENT "${QV_SUITES_ENVIRONMENT};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}"
    TIMEOUT 1800 ${cost})
endforeach()
