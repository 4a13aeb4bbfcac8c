if(QV_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(QV_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT QV_SANITIZE STREQUAL "")
  message(FATAL_ERROR "QV_SANITIZE must be empty, 'address' or 'thread'")
endif()

# The fuzz programs come out of the ASan + UBSan build (one build, not two):
# the libraries and the fuzz targets get libFuzzer's coverage hooks
# (qv_fuzz_hooks), fuzz/ links the fuzzer's own main into one program per
# target, and the tests link the same libraries (the sanitizer runtime
# answers the hooks there). Only clang has them.
option(QV_FUZZ "Also build the libFuzzer programs of fuzz/ (clang, QV_SANITIZE=address)" OFF)
if(QV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QV_FUZZ needs clang (CXX=clang++)")
  endif()
  if(NOT QV_SANITIZE STREQUAL "address")
    message(FATAL_ERROR "QV_FUZZ builds inside the ASan + UBSan build (QV_SANITIZE=address)")
  endif()
endif()
# qv_fuzz_hooks(<target>): libFuzzer's coverage hooks on a library or a fuzz
# target of the fuzz build; nothing elsewhere. The test programs go without:
# nothing reads their coverage.
function(qv_fuzz_hooks target)
  if(QV_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# qv_fuzz_hooks_if_fuzzed(<target>): the hooks on a library of the game only
# when a fuzz program links it, directly or through other libraries
# (decided at the end of the configuration, when every link is known). The
# ASan + UBSan build compiles every library, and the drawing, battle and
# screen libraries, which no fuzz program links, compiled up to a seventh
# slower with the hooks (a batch of the graphics library: 38.8 s of CPU
# against 33.6 s), while their tests ran the counters for nobody.
function(qv_fuzz_hooks_if_fuzzed target)
  if(QV_FUZZ)
    set_property(GLOBAL APPEND PROPERTY QV_FUZZ_HOOKS_WANTED ${target})
  endif()
endfunction()

# Every target the fuzz programs link, through any chain of libraries.
function(qv_fuzz_linked_targets variable)
  qv_linked_targets(linked qv_fuzz_all qv_fuzz_scene)
  set(${variable} ${linked} PARENT_SCOPE)
endfunction()

# qv_linked_targets(<variable> <target>...): the targets named and every
# target they link, through any chain of libraries.
function(qv_linked_targets variable)
  set(queue ${ARGN})
  set(seen)
  while(queue)
    list(POP_FRONT queue target)
    if(NOT TARGET ${target} OR target IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${target})
    get_target_property(aliased ${target} ALIASED_TARGET)
    if(aliased)
      list(APPEND queue ${aliased})
      continue()
    endif()
    # A library's own links and what it hands on to whoever links it (an
    # interface library has only the second).
    get_target_property(type ${target} TYPE)
    set(properties INTERFACE_LINK_LIBRARIES)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      list(APPEND properties LINK_LIBRARIES)
    endif()
    set(links)
    foreach(property IN LISTS properties)
      get_target_property(values ${target} ${property})
      if(values)
        list(APPEND links ${values})
      endif()
    endforeach()
    foreach(link IN LISTS links)
      if(link MATCHES "^\\$<LINK_ONLY:(.+)>$")
        set(link ${CMAKE_MATCH_1})
      endif()
      if(TARGET ${link})
        list(APPEND queue ${link})
      endif()
    endforeach()
  endwhile()
  set(${variable} ${seen} PARENT_SCOPE)
endfunction()

function(qv_fuzz_hooks_where_fuzzed)
  get_property(wanted GLOBAL PROPERTY QV_FUZZ_HOOKS_WANTED)
  qv_fuzz_linked_targets(linked)
  foreach(target IN LISTS wanted)
    if(target IN_LIST linked)
      qv_fuzz_hooks(${target})
    endif()
  endforeach()
endfunction()
if(QV_FUZZ)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qv_fuzz_hooks_where_fuzzed)
endif()

# A sanitizer report needs file and line of every frame, not the variables:
# line tables alone keep those builds (and the compiler cache holding them) a
# fraction of the size, which is what fills a CI machine's disk. -O1 keeps
# the instrumented code fast enough for the tests and compiles faster than
# -O2; the plain build keeps the build type's -O2, so
# both levels are built and tested. Both come after the build type's -O2 -g
# on the command line, so they win.
if(NOT QV_SANITIZE STREQUAL "")
  add_compile_options(-O1 -g1)
endif()

# In the ASan + UBSan build the window, graphics, screen, battle and shell
# layers (ui/, graphics/, battle/, shell/) compile at -O0: they are about
# half of that build's compiling, and -O1 with both sanitizers costs them
# 2.6 times the CPU of -O0 (a batch of the fleet screens: 41.9 s against
# 15.8 s), while their tests draw a few windows each on the recording
# device. -O0 checks as much as -O1 (it removes no check; -O1 may drop a
# load it proves redundant). What a fuzz program links keeps -O1 (the fuzz
# runs spend their time there), and so does everything below those layers:
# the game model, which the AI-only games, the data check and the
# game-model tests run for most of the step, and the device layer and the
# scene library. Test code is at -O0 already (below).
function(qv_asan_upper_layers_at_o0 folder keep)
  if(folder MATCHES "^${CMAKE_SOURCE_DIR}/(ui|graphics|battle|shell)(/|$)")
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      get_target_property(options ${target} COMPILE_OPTIONS)
      if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$" AND "-Wall" IN_LIST options
         AND NOT target IN_LIST keep)
        target_compile_options(${target} PRIVATE -O0)
      endif()
    endforeach()
  endif()
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    qv_asan_upper_layers_at_o0(${subfolder} "${keep}")
  endforeach()
endfunction()
function(qv_asan_upper_layers_where_unfuzzed)
  qv_linked_targets(keep qv_fuzz_all qv_fuzz_scene)
  qv_asan_upper_layers_at_o0(${CMAKE_SOURCE_DIR} "${keep}")
endfunction()
if(QV_SANITIZE STREQUAL "address")
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qv_asan_upper_layers_where_unfuzzed)
endif()

# Test code at a low optimisation level: the test programs and their
# fixture libraries (every target of ours under tests/) are about half of
# each build, and their own code does little work at run time (the code
# under test keeps its level: -O2 in the plain build, -O1 in the sanitizer
# builds, where the long games and the benchmarks run it).
# - gcc's builds (the plain build and ThreadSanitizer's) compile it at -Og,
#   in about 60 % of the time -O2 or -O1 takes (-O1 saves next to nothing
#   over -O2 on the large batches). -Og keeps the flow warnings that need
#   optimisation (-Wmaybe-uninitialized above all); what only -O2's value
#   ranges find in test code (-Warray-bounds, some -Wuse-after-free and
#   -Wdangling-pointer cases) the ASan + UBSan build meets at run time,
#   where every test runs. The library code keeps all of them at -O2.
# - clang's ASan + UBSan build compiles it at -O0: three game-test batches
#   took 7.4, 9.0 and 4.1 s of CPU against 17.2, 25.7 and 12.4 s at -O1
#   (each with its precompiled header, made at the same level), while the
#   core tests ran in 4.6 s of CPU against 5.2 s (their time is in the
#   libraries, which stay at -O1). The plain build (gcc) stays the warnings
#   gate for test code. clang has no -Og of its own (it is -O1 there).
function(qv_test_code_at folder level)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(options ${target} COMPILE_OPTIONS)
    if(type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$" AND "-Wall" IN_LIST options)
      target_compile_options(${target} PRIVATE ${level})
    endif()
  endforeach()
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    qv_test_code_at(${subfolder} ${level})
  endforeach()
endfunction()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qv_test_code_at ${CMAKE_SOURCE_DIR}/tests -Og)
elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND QV_SANITIZE STREQUAL "address")
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qv_test_code_at ${CMAKE_SOURCE_DIR}/tests -O0)
endif()

# Line tables in the plain build too, by default: a crash's backtrace and a
# sanitizer's report need only files and lines, and full debug information
# is most of what an -O2 compile writes and what a link reads (a batch of
# the fleet screens: 26 s of CPU with line tables, 38 s with full debug
# information). QV_LINE_TABLES=OFF gives full debug information, for a
# debugger that shows variables.
option(QV_LINE_TABLES "Debug information as line tables only (-g1) in the plain build too" ON)
if(QV_LINE_TABLES AND QV_SANITIZE STREQUAL "")
  add_compile_options(-g1)
endif()

# Batches (unity build, cmake/unity.cmake): most of a file's compile time is
# parsing the headers it includes, and a batch parses them once. Every build
# is batched (QV_UNITY=ON, the default): a build from nothing takes about a
# sixth of the CPU of a file-by-file one. A change recompiles its whole
# batch; the folders being worked on compile file by file instead
# (QV_EDIT_DIRS, cmake/unity.cmake). OFF compiles every file on its own (a
# build for a debugger, say). That each file includes what it uses is
# checked on its own (./dev includes), as clang-tidy reads each file on its
# own (cmake/solo_commands.py makes their compile commands).
set(QV_UNITY ON CACHE STRING "Compile in batches (unity build): ON or OFF")
set_property(CACHE QV_UNITY PROPERTY STRINGS ON OFF)
set(QV_UNITY_ON OFF)
if(QV_UNITY)
  set(QV_UNITY_ON ON)
endif()
if(QV_UNITY_ON)
  # platform/safeguards.h poisons names; in a batch, the next file's
  # includes would meet the poison, so batches leave it out and the test
  # build_checks.poisoned_names checks the sources for those names instead.
  add_compile_definitions(QV_UNITY_BUILD)
  # gcc treats every .cpp of a batch as an included file, and warns about a
  # class there that holds a type of its file's unnamed namespace (a warning
  # meant for headers).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-subobject-linkage)
  endif()
endif()
include(${CMAKE_CURRENT_LIST_DIR}/unity.cmake)

# Links with lld (./dev installs it) in every build: the test programs and
# the sanitized programs each pull in most of the game, and the default
# linker spends seconds on each of them; lld reads the same objects in a
# fraction of that. Without lld the system's linker links as before.
find_program(QV_LLD ld.lld)
if(QV_LLD)
  add_link_options(-fuse-ld=lld)
endif()
