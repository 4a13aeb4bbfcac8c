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
# (the ASan + UBSan build), the target parses the standard headers most
# files include, and the headers named, once instead of once per batch. The
# first target that asks for a set of headers makes the precompiled header,
# and every later target of the same kind (library or program) that asks
# for the same set uses it (REUSE_FROM): the game model's two test programs
# share one. clang refuses a precompiled header made at another
# optimisation level or position independence, which a target's kind
# decides. gcc's precompiled headers save nothing here: it loads the whole
# header (115 MB for the standard headers and GoogleTest) into every batch,
# which costs what parsing them did (a batch of the game screen's tests took
# 52.4 and 47.7 s of CPU with one, 54.9 and 47.0 s without), so gcc's builds
# go without.
function(qv_precompile_headers target)
  if(NOT QV_UNITY_ON OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  set(headers <algorithm> <memory> <string> <vector> ${ARGN})
  get_target_property(type ${target} TYPE)
  string(MD5 key "${type};${headers}")
  get_property(host GLOBAL PROPERTY QV_PCH_HOST_${key})
  if(host)
    target_precompile_headers(${target} REUSE_FROM ${host})
  else()
    target_precompile_headers(${target} PRIVATE ${headers})
    set_property(GLOBAL PROPERTY QV_PCH_HOST_${key} ${target})
  endif()
endfunction()

# In clang's batched builds every test program (an executable under tests/
# that links GoogleTest) without a precompiled header of its own uses the
# one of qv_test_pch (tests/CMakeLists.txt): the standard headers,
# GoogleTest and GoogleMock, which are about a third of the headers a test
# batch parses. Most test programs are one batch, so a header made for each
# program (as each once had) only cost its making; one made once for all of
# them is parsed once.
function(qv_test_programs_share_pch folder)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "EXECUTABLE")
      continue()
    endif()
    get_target_property(options ${target} COMPILE_OPTIONS)
    get_target_property(libraries ${target} LINK_LIBRARIES)
    get_target_property(own ${target} PRECOMPILE_HEADERS)
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    set(gtest OFF)
    foreach(library IN LISTS libraries)
      if(library MATCHES "^(GTest::|qv_test_support$|qv_ui_testkit$)")
        set(gtest ON)
      endif()
    endforeach()
    if(NOT "-Wall" IN_LIST options OR NOT gtest OR own OR reused)
      continue()
    endif()
    target_precompile_headers(${target} REUSE_FROM qv_test_pch)
  endforeach()
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    qv_test_programs_share_pch(${subfolder})
  endforeach()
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
  # A program with common headers of its own precompiles them with
  # GoogleTest's; the others share qv_test_pch (qv_test_programs_share_pch).
  if(ARG_PRECOMPILE)
    qv_precompile_headers(${name} <gtest/gtest.h> <gmock/gmock.h> ${ARG_PRECOMPILE})
  endif()
  qv_gtest_suites(${name})
endfunction()
