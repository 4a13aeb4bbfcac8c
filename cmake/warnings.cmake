# Warnings apply to our own targets only: qv_set_warnings(<target>).
# CI builds turn them into errors (QV_WERROR, set by ./dev from the
# environment), so a warning never lands; local builds keep going.
option(QV_WERROR "Treat warnings in our own code as errors" OFF)
function(qv_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(QV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A library of the game: sources in the folder, headers reached from the root.
function(qv_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${QV_SOURCE_ROOT})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  qv_set_warnings(${name})
  qv_fuzz_hooks(${name})
  qv_unity_batches(${name})
endfunction()

# One GoogleTest binary per library, discovered by CTest when the tests run
# (not at build time, which would run every binary during the build).
# Listing the largest binary under a sanitizer on a busy machine takes longer
# than CTest's default 5 s, which fails every test of that binary at once.
function(qv_add_test_binary name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE qv_test_support ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  qv_set_warnings(${name})
  # Two warnings only clang has: tests assign an object to itself on
  # purpose, and a fixture may keep a field for the next case. The plain
  # build (gcc) is the warnings gate for the tests.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${name} PRIVATE -Wno-self-assign-overloaded -Wno-unused-private-field)
  endif()
  qv_unity_batches(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "QV_TEST_BINARY=${name}")
endfunction()
