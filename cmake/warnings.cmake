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

# qv_precompile_headers(<target> [headers...]): in clang's batched builds
# (the sanitizer builds), the target parses the standard headers most files
# include, and the headers named, once instead of once per batch. gcc's
# precompiled headers saved nothing measurable (a file of about 170 MB that
# every batch loads), so gcc builds go without.
function(qv_precompile_headers target)
  if(QV_UNITY_ON AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_precompile_headers(${target} PRIVATE <algorithm> <memory> <string> <vector> ${ARGN})
  endif()
endfunction()

# A library of the game: sources in the folder, headers reached from the root.
# PRECOMPILE: headers most of its files include; with them, the library
# precompiles those and the standard ones (see qv_precompile_headers). Only
# the game model does: a batch of it spends about a tenth of its time on
# them, a batch of the smaller libraries little. A precompiled header also
# changes what clang diagnoses (it reported a private field never read in
# the graphics library that it does not report without one), so a library
# that takes one is built with ./dev sanitize before it lands.
function(qv_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRECOMPILE" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${QV_SOURCE_ROOT})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  qv_set_warnings(${name})
  qv_fuzz_hooks_if_fuzzed(${name})
  qv_unity_batches(${name})
  if(ARG_PRECOMPILE)
    qv_precompile_headers(${name} ${ARG_PRECOMPILE})
  endif()
endfunction()

# The warnings of test code (programs and their fixture libraries). Two
# warnings only clang has are off: tests assign an object to itself on
# purpose, and a fixture may keep a field for the next case. The plain
# build (gcc) is the warnings gate for the tests.
function(qv_set_test_warnings target)
  qv_set_warnings(${target})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE -Wno-self-assign-overloaded -Wno-unused-private-field)
  endif()
endfunction()

# One GoogleTest binary per library, one CTest test per suite
# (cmake/gtest_suites.cmake).
#
# NO_THREADS (or QV_TESTS_ON_ONE_THREAD set ON in the calling folder, as
# tests/CMakeLists.txt does for the folders the ThreadSanitizer build leaves
# out): the program's tests run on one thread. The ThreadSanitizer build
# does not make it, and in the plain build a test of it that starts a
# thread fails (tests/support/no_thread_guard.cpp), so a threaded test
# cannot leave ThreadSanitizer's watch unnoticed.
#
# PRECOMPILE: headers most of the program's files include, beside
# GoogleTest and the standard ones every test program precompiles.
function(qv_add_test_binary name)
  cmake_parse_arguments(ARG "NO_THREADS" "" "SOURCES;DEPS;PRECOMPILE" ${ARGN})
  if(QV_TESTS_ON_ONE_THREAD)
    set(ARG_NO_THREADS ON)
  endif()
  if(ARG_NO_THREADS AND QV_THREADS_ONLY)
    return()
  endif()
  if(ARG_NO_THREADS AND QV_SANITIZE STREQUAL "")
    list(APPEND ARG_SOURCES ${QV_SOURCE_ROOT}/tests/support/no_thread_guard.cpp)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE qv_test_support ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  qv_set_test_warnings(${name})
  qv_unity_batches(${name})
  # clang's batched builds (the sanitizer builds) parse GoogleTest and the
  # program's common headers once per program instead of once per batch: a
  # quarter to a third less compile time per batch.
  qv_precompile_headers(${name} <gtest/gtest.h> <gmock/gmock.h> ${ARG_PRECOMPILE})
  qv_gtest_suites(${name})
endfunction()
