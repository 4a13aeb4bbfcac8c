# Batches (unity build): the sanitizer builds, and every build CI makes (see
# QV_UNITY in sanitizers.cmake).
#
# A file's batch follows from its own name alone (a hash of the file name
# picks one of 16 batches per target), so adding, removing or renaming a
# file changes only that file's batch: two files that were never batched
# together never start to be, and a file that cannot share a batch shows up
# in the change that adds it, not in someone else's.
#
# Files of one batch share one translation unit, so two helpers of the same
# name in unnamed namespaces (or file statics) of two files of one batch
# clash. Such a file compiles alone: it goes into QV_UNITY_SOLO below, with
# the name that clashes. Renaming the helper is as good.

# Files compiled on their own in the batched builds, relative to the
# repository root: "file  helper names it shares with a file of its batch".
set(QV_UNITY_SOLO
  "empire/civilization_relations.cpp   CivAt, TableText"
  "galaxy/galaxy_event_actions.cpp     Text"
  "galaxy/galaxy_phases.cpp            IsLocalSlot"
  "galaxy/galaxy_ratings.cpp           IsLiving"
  "galaxy/galaxy_victory.cpp           IsLiving"
  "galaxy/galaxy_yearly_report.cpp     Text"
  "galaxy/observer_victory.cpp         IsLiving"
  "objects/colony_production.cpp       TableText"
  "objects/colony_texts.cpp            TableText"
  "objects/starship_rules.cpp          IsLocal"
  "ports/ports.cpp                     IsLocalPlayer"
  "tests/game/empire/civilization_research_test.cpp   ResearchWorld"
  "tests/game/galaxy/save_file_test.cpp               Bytes"
  "tests/game/galaxy/work_state_section_test.cpp      Bytes"
  "tests/game/objects/planet_orbit_test.cpp           kAI, kLocal"
)

# qv_unity_batches(<target>): batches for the target's sources in a batched
# build (QV_UNITY_ON); nothing in a file-by-file build.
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
  foreach(source IN LISTS sources)
    get_filename_component(path "${source}" ABSOLUTE)
    if(path IN_LIST solo)
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      continue()
    endif()
    get_filename_component(name "${source}" NAME)
    string(MD5 hash "${name}")
    string(SUBSTRING "${hash}" 0 1 batch)
    set_source_files_properties(${source} PROPERTIES UNITY_GROUP "batch_${batch}")
  endforeach()
endfunction()
