# Batches (unity build): the sanitizer builds, and every build CI makes (see
# QV_UNITY in sanitizers.cmake).
#
# A file's batch follows from its own name alone (a hash of the file name
# picks one of the target's batches, QV_UNITY_BATCH_COUNT below), so
# adding, removing or renaming a file changes only that file's batch: two files that were never batched
# together never start to be, and a file that cannot share a batch shows up
# in the change that adds it, not in someone else's.
#
# Files of one batch share one translation unit, so two helpers of the same
# name in unnamed namespaces (or file statics) of two files of one batch
# clash. Such a file compiles alone: it goes into QV_UNITY_SOLO below, with
# the name that clashes. Renaming the helper is as good.

# How many batches a target's files make: 4, so a batch parses the headers
# its files share once for several files (a batch took two or three files
# when every target had 16: most of each compile was the same headers
# again). Two cores gain nothing from more batches as long as other targets
# compile beside them. The game model's library, with over 200 files, and
# its test program make 8 each (a library batch of about 27 files compiles
# in about 25 s of CPU at -O2; its 16 batches took 238 s of CPU together,
# its 8 take 204 s). A file's batch is still its name's alone (the first hex digit of the name's
# MD5, modulo the count; the counts are powers of two), so adding or
# renaming a file moves no other file. The benchmark programs' files are
# batched the same way (bench/CMakeLists.txt); qv_bench_scene's three make
# one batch.
#
# Targets of the lower layers that few changes touch make one batch: their
# files' headers are parsed once, where four batches parsed them four
# times (core_tests compiled in 47.9 s of CPU in 4 batches, 38.1 s in 2,
# 25.8 s in 1). A two-core machine keeps both cores busy with the other
# targets' batches meanwhile. The drawing, window-framework and shell
# layers (render9, the scene library, graphics, ui/framework, the shell and
# their tests) make one batch each too: a change there recompiles the whole
# target, but a build from nothing, which is what CI makes, parses their
# heavy headers once (qv_graphics 51.9 s of CPU in 4 batches, 37.3 s in 1;
# qv_ui_framework 42.3 s against 31.1 s). The screens' targets (the port,
# game, fleet, research, planet and diplomacy screens and their test
# programs) make one batch each as well: their files share the window,
# graphics and game-model headers, which four batches parsed four times
# (docs/CONTRIBUTING.md, "CI time", has the figures); a new file's names
# then meet every other file's of its target, which the clash check
# (build_checks.unity_clashes) names in the change that adds it. The
# benchmark program's files (bench/, which a plain build compiles and no
# test runs) make one batch: they share the game model's headers and
# little else.
set(QV_UNITY_BATCH_COUNT 4)
set(QV_UNITY_BATCH_COUNTS
  "qv_game     8"
  "game_tests  8"
  "qv_bench  1"
  "qv_bench_scene  1"
  "qv_platform  1"
  "qv_core  1"
  "qv_flow  1"
  "qv_ui_flow  1"
  "qv_battle  1"
  "qv_game_test_fixtures  1"
  "platform_tests  1"
  "core_tests  1"
  "flow_tests  1"
  "ui_flow_tests  1"
  "battle_tests  1"
  "battle_gl_tests  1"
  "game_thread_tests  1"
  "fuzz_replay_tests  1"
  "qv_render9  1"
  "qv_render9_readers  1"
  "render9_tests  1"
  "scenelith_objects  1"
  "scene3d_tests  1"
  "qv_media  1"
  "qv_graphics  1"
  "graphics_tests  1"
  "graphics_gl_tests  1"
  "qv_ui_framework  1"
  "ui_framework_tests  1"
  "ui_window_gl_tests  1"
  "qv_shell  1"
  "qv_shell_program  1"
  "shell_tests  1"
  "shell_program_tests  1"
  "qv_ui_screens_planet  1"
  "ui_screens_planet_tests  1"
  "ui_screens_planet_gl_tests  1"
  "qv_ui_screens_diplomacy  1"
  "ui_screens_diplomacy_tests  1"
  "ui_screens_diplomacy_gl_tests  1"
  "qv_ui_screens_port  1"
  "qv_ui_screens_game  1"
  "ui_screens_game_tests  1"
  "ui_game_screen_tests  1"
  "ui_screens_game_gl_tests  1"
  "qv_ui_screens_fleet  1"
  "ui_screens_fleet_tests  1"
  "ui_screens_fleet_gl_tests  1"
  "qv_ui_screens_research  1"
  "ui_screens_research_tests  1"
  "ui_screens_research_gl_tests  1"
  # The shell screens (title, new-game setup, saves, campaigns).
  "qv_ui_screens_shell  1"
  "ui_screens_shell_tests  1"
  "ui_screens_shell_gl_tests  1"
  # The empire screens (civilization manager, domestic screen, government,
  # the senate's vote).
  "qv_ui_screens_empire  1"
  "ui_screens_empire_tests  1"
  "ui_screens_empire_gl_tests  1"
)

# Files compiled on their own in the batched builds, relative to the
# repository root: "file  helper names it shares with a file of its batch".
# None today (each clash found so far was mended by renaming one side).
set(QV_UNITY_SOLO)

# Targets compiled file by file even in the batched builds, with the reason:
# "target  why its files cannot share a batch". None today: the scene
# library's objects are batched since no program links them beside
# libScenelith.so (the fuzz targets that need them have programs of their
# own, fuzz/CMakeLists.txt).
set(QV_UNITY_UNBATCHED)

# qv_unity_batch_of(<target> <file name> <variable>): the batch ("0", "1",
# ...) the file of that name goes into among the target's batches.
function(qv_unity_batch_of target name variable)
  set(count ${QV_UNITY_BATCH_COUNT})
  foreach(line IN LISTS QV_UNITY_BATCH_COUNTS)
    if(line MATCHES "^${target} +([0-9]+)")
      set(count ${CMAKE_MATCH_1})
    endif()
  endforeach()
  string(MD5 hash "${name}")
  string(SUBSTRING "${hash}" 0 1 digit)
  math(EXPR batch "0x${digit} % ${count}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${batch}" 2 -1 batch)
  set(${variable} ${batch} PARENT_SCOPE)
endfunction()

# The folders being worked on (QV_EDIT_DIRS, folders relative to the
# repository root, e.g. "galaxy;ui/screens/fleet"; ./dev passes the
# environment's): their files compile one by one, so a one-line change
# recompiles its file and not its batch. Setting it recompiles those
# targets once.
set(QV_EDIT_DIRS "" CACHE STRING "Folders whose files compile one by one in a batched build")

# qv_unity_edited(<path> <variable>): whether the file lies in a folder of
# QV_EDIT_DIRS (or below one).
function(qv_unity_edited path variable)
  set(edited OFF)
  foreach(dir IN LISTS QV_EDIT_DIRS)
    string(REGEX REPLACE "/+$" "" dir "${dir}")
    if(dir AND path MATCHES "^${QV_SOURCE_ROOT}/${dir}/")
      set(edited ON)
    endif()
  endforeach()
  set(${variable} ${edited} PARENT_SCOPE)
endfunction()

# qv_unity_batches(<target>): batches for the target's sources in a batched
# build (QV_UNITY_ON); nothing in a file-by-file build. It may be called
# from any folder: the file properties go to the target's own folder.
function(qv_unity_batches target)
  if(NOT QV_UNITY_ON)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  set(solo)
  foreach(line IN LISTS QV_UNITY_SOLO)
    string(REGEX MATCH "^[^ ]+" file "${line}")
    list(APPEND solo "${QV_SOURCE_ROOT}/${file}")
  endforeach()
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  # The files of QV_EDIT_DIRS compile alone, but the clash check
  # (build_checks.unity_clashes) still meets them with the files of the
  # batch they belong to: each batch's are listed beside its batch file.
  get_target_property(binary ${target} BINARY_DIR)
  set(listings "${binary}/CMakeFiles/${target}.dir/Unity")
  set(compiled)
  file(GLOB stale "${listings}/unity_batch_*_edited.txt")
  if(stale)
    file(REMOVE ${stale})
  endif()
  foreach(source IN LISTS sources)
    if(source MATCHES "^\\$<")
      continue()
    endif()
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${folder}")
    get_filename_component(name "${source}" NAME)
    qv_unity_edited("${path}" edited)
    if(path IN_LIST solo OR edited)
      set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      if(edited AND NOT path IN_LIST solo AND name MATCHES "\\.cpp$")
        qv_unity_batch_of(${target} "${name}" batch)
        file(APPEND "${listings}/unity_batch_${batch}_edited.txt" "#include \"${path}\"\n")
      endif()
      continue()
    endif()
    qv_unity_batch_of(${target} "${name}" batch)
    set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "batch_${batch}")
    list(APPEND compiled "${listings}/unity_batch_${batch}_cxx.cxx")
  endforeach()
  # A batch all of whose files compile alone has no batch file any more; the
  # one an earlier configuration wrote would show the clash check old members.
  file(GLOB written "${listings}/unity_batch_*_cxx.cxx")
  foreach(file IN LISTS written)
    if(NOT file IN_LIST compiled)
      file(REMOVE "${file}")
    endif()
  endforeach()
endfunction()

# Every target of ours (one qv_set_warnings gave its warnings) with two or
# more .cpp files is batched, whichever way its folder made it: at the end of
# the configuration, every folder's targets not batched yet get
# qv_unity_batches, and those batched when made get it again for the
# sources added to them since. A library or a test program added later, or
# a source added with target_sources, needs nothing for it.
function(qv_unity_batches_everywhere folder)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(batched ${target} UNITY_BUILD)
    get_target_property(options ${target} COMPILE_OPTIONS)
    if(NOT "-Wall" IN_LIST options)
      continue()
    endif()
    # Batched when it was made: the sources added since (target_sources)
    # get their batches too; without, each compiled on its own.
    if(batched)
      qv_unity_batches(${target})
      continue()
    endif()
    set(unbatched OFF)
    foreach(line IN LISTS QV_UNITY_UNBATCHED)
      if(line MATCHES "^${target} ")
        set(unbatched ON)
      endif()
    endforeach()
    if(unbatched)
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    set(count 0)
    foreach(source IN LISTS sources)
      if(source MATCHES "\\.cpp$" AND NOT source MATCHES "^\\$<")
        math(EXPR count "${count} + 1")
      endif()
    endforeach()
    if(count GREATER 1)
      qv_unity_batches(${target})
    endif()
  endforeach()
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    qv_unity_batches_everywhere(${subfolder})
  endforeach()
endfunction()
if(QV_UNITY_ON)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qv_unity_batches_everywhere ${CMAKE_SOURCE_DIR})
endif()
