# The include-layer check: no file includes a header of a layer above its
# own. Run as a script:
#
#   cmake -DROOT=<source tree> -P cmake/check_layers.cmake
#
# Exit status 0 when every include points down (or sideways inside a layer);
# else every offending include is listed and the status is 1. Every folder
# holding C or C++ files must have a line in the table below, so a new
# folder cannot slip past the rule.

# One line per folder: the folder, its layer, and optionally the lowest layer
# that may include it (default: its own layer). Folders of one layer include
# each other freely. A nested folder (ui/screens) is matched before its
# parent. A new layer or folder is one more line.
cmake_minimum_required(VERSION 3.25)

set(QV_LAYERS
  # folder         layer  included from
  "platform        10"
  # Sound and movie devices: only the programs that play them link them.
  "media           10     78"
  "core            20"
  # The low process framework; the game model may use it.
  "flow            30"
  "data            40"
  # The game model proper: these folders call each other freely.
  "objects         50"
  "galaxy          50"
  "empire          50"
  "ai              50"
  "ports           50"
  # Drawing, windows, the shell and the screens sit above the game model.
  "render9         60"
  "scene3d         62"
  "ui/framework    74"
  "graphics        76"
  "ui/flow         76"
  # The battle viewer over the graphics and the interface processes.
  "battle          77"
  "shell           78"
  "ui/screens      78"
  "apps            90"
  "bench           95"
  "fuzz            95"
  "tests           95"
)

# Includes that break the rule today, each with the reason; the check
# accepts exactly these and says so when one is no longer needed.
set(QV_LAYER_WAIVERS
  # The sound system of core still plays through the mixer; it moves up
  # beside the programs that play sound.
  "core/sound_system.h media/mixer.h"
  "core/sound_system.cpp media/quick_sound.h"
)

if(NOT DEFINED ROOT)
  message(FATAL_ERROR "check_layers: pass -DROOT=<source tree>")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

# Parse the table into parallel lists, longest folder first so that a nested
# folder wins over its parent.
set(folders)
foreach(line IN LISTS QV_LAYERS)
  string(REGEX MATCHALL "[^ \t]+" fields "${line}")
  list(GET fields 0 folder)
  list(APPEND folders "${folder}")
  list(GET fields 1 "layer_${folder}")
  list(LENGTH fields count)
  if(count GREATER 2)
    list(GET fields 2 "from_${folder}")
  else()
    set("from_${folder}" "${layer_${folder}}")
  endif()
endforeach()
list(SORT folders COMPARE NATURAL ORDER DESCENDING)

# folder_of(<path relative to ROOT> <out>): the table folder holding the path,
# empty when none does.
function(folder_of path out)
  foreach(folder IN LISTS folders)
    string(LENGTH "${folder}/" n)
    string(SUBSTRING "${path}" 0 ${n} head)
    if(head STREQUAL "${folder}/")
      set(${out} "${folder}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# Every C and C++ file of the tree, build folders and hidden folders aside.
file(GLOB top LIST_DIRECTORIES true RELATIVE "${ROOT}" "${ROOT}/*")
set(sources)
foreach(entry IN LISTS top)
  if(NOT IS_DIRECTORY "${ROOT}/${entry}" OR entry MATCHES "^(build|\\.)")
    continue()
  endif()
  file(GLOB_RECURSE found RELATIVE "${ROOT}"
    "${ROOT}/${entry}/*.h" "${ROOT}/${entry}/*.hpp" "${ROOT}/${entry}/*.inl"
    "${ROOT}/${entry}/*.c" "${ROOT}/${entry}/*.cpp")
  list(APPEND sources ${found})
endforeach()
list(SORT sources)

set(problems)
set(used_waivers)
foreach(source IN LISTS sources)
  folder_of("${source}" own)
  if(own STREQUAL "")
    list(APPEND problems "${source} lies in no folder of the layer table (cmake/check_layers.cmake)")
    continue()
  endif()
  file(STRINGS "${ROOT}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]+[>\"]")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" target "${line}")
    folder_of("${target}" theirs)
    if(theirs STREQUAL "" OR theirs STREQUAL own OR "${layer_${own}}" GREATER_EQUAL "${from_${theirs}}")
      continue()
    endif()
    if("${source} ${target}" IN_LIST QV_LAYER_WAIVERS)
      list(APPEND used_waivers "${source} ${target}")
      continue()
    endif()
    list(APPEND problems "${source} includes ${target}: ${own}/ (layer ${layer_${own}}) may not include \
${theirs}/ (included from layer ${from_${theirs}} up)")
  endforeach()
endforeach()

foreach(waiver IN LISTS QV_LAYER_WAIVERS)
  if(NOT waiver IN_LIST used_waivers)
    message(STATUS "check_layers: waiver '${waiver}' matches no include any more; remove it")
  endif()
endforeach()

list(LENGTH sources checked)
if(problems)
  list(LENGTH problems n)
  foreach(problem IN LISTS problems)
    message("layer violation: ${problem}")
  endforeach()
  message(FATAL_ERROR "check_layers: ${n} include(s) break the layers (${checked} files checked)")
endif()
message(STATUS "check_layers: ${checked} files, every include points down")
