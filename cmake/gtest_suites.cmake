# qv_gtest_suites(<target> [ENVIRONMENT VAR=value...]): the CTest test of a
# test program, named <target>, running the whole program in one process with
# its cases in a shuffled order ("--gtest_shuffle --gtest_random_seed=N").
# Each case then runs after others of its program, so a case that leaves a
# global changed (a random stream, a registry, a singleton) fails the one
# that relies on it, and every seed gives one order, so a failure replays:
# the seed is 1 unless QV_TEST_SEED names another when CTest runs
# ("QV_TEST_SEED=7 ctest ..."), and GoogleTest prints it at the start of the
# output. One process per program also starts each program once, where a
# start costs more than most cases take under a sanitizer.
#
# A program whose cases take too long for one entry (it would hold one of
# CI's two cores while the other runs out of work) is split into shards with
# the target property QV_TEST_SHARDS, set anywhere in the configuration:
#   set_target_properties(game_tests PROPERTIES QV_TEST_SHARDS 3)
# gives game_tests.shard1 ... game_tests.shard3, GoogleTest's own sharding
# (every case in exactly one shard), each shard shuffled with the same seed.
#
# On a fresh clone CTest knows no test's duration and starts the tests in
# the order they were defined, so a long program defined late runs alone at
# the end while the other core has nothing left. The target property
# QV_TEST_COST (CTest's COST, given to the program's test or to each of its
# shards) starts it among the first:
#   set_target_properties(game_thread_tests PROPERTIES QV_TEST_COST 500)
#
# A program the build leaves out (the target property EXCLUDE_FROM_ALL, set
# anywhere in the configuration) has no test in that build.
#
# One suite alone: the program itself, e.g.
#   build/tests/render9/render9_tests --gtest_filter='NullAdapterTest.*'
function(qv_gtest_suites target)
  cmake_parse_arguments(ARG "" "" "ENVIRONMENT" ${ARGN})
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  set(environment "QV_TEST_BINARY=${target};${ARG_ENVIRONMENT}")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(QV_SUITES_TARGET [==[${target}]==])
set(QV_SUITES_PROGRAM [==[$<TARGET_FILE:${target}>]==])
set(QV_SUITES_WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(QV_SUITES_ENVIRONMENT [==[${environment}]==])
set(QV_SUITES_SHARDS [==[$<TARGET_PROPERTY:${target},QV_TEST_SHARDS>]==])
set(QV_SUITES_COST [==[$<TARGET_PROPERTY:${target},QV_TEST_COST>]==])
set(QV_SUITES_LEFT_OUT [==[$<BOOL:$<TARGET_PROPERTY:${target},EXCLUDE_FROM_ALL>>]==])
set(QV_SUITES_CMAKE [==[${CMAKE_COMMAND}]==])
include([==[${QV_SOURCE_ROOT}/cmake/gtest_suites_add.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
