# qv_gtest_suites(<target> [ENVIRONMENT VAR=value...]): one CTest test per
# GoogleTest suite of a test program, named <target>.<Suite>, running
# "<target> --gtest_filter=<Suite>.*". A test per case would start the
# program once per case, and under a sanitizer starting it costs more than
# most cases take; a failing suite's output still names each failed case.
# Like gtest_discover_tests(... PRE_TEST), the suites are listed when the
# tests run, not while building.
function(qv_gtest_suites target)
  cmake_parse_arguments(ARG "" "" "ENVIRONMENT" ${ARGN})
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  set(environment "QV_TEST_BINARY=${target};${ARG_ENVIRONMENT}")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(QV_SUITES_TARGET [==[${target}]==])
set(QV_SUITES_PROGRAM [==[$<TARGET_FILE:${target}>]==])
set(QV_SUITES_WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(QV_SUITES_ENVIRONMENT [==[${environment}]==])
set(QV_SUITES_CMAKE [==[${CMAKE_COMMAND}]==])
include([==[${QV_SOURCE_ROOT}/cmake/gtest_suites_add.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
