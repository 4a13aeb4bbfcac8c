# Cases for the include-layer check: each writes one scratch file into an
# empty tree and runs the check on that tree, expecting it to pass or to fail
# naming the include.
#
#   cmake -DSCRATCH=<empty folder to use> -P cmake/check_layers_test.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED SCRATCH)
  message(FATAL_ERROR "check_layers_test: pass -DSCRATCH=<folder>")
endif()
set(check "${CMAKE_CURRENT_LIST_DIR}/check_layers.cmake")

# name | file | include line | pass or fail | text the output must hold
set(cases
  "data_includes_galaxy|data/scratch.cpp|#include \"galaxy/galaxy.h\"|fail|data/scratch.cpp includes galaxy/galaxy.h"
  "angle_brackets_count_too|data/scratch.h|#  include <empire/civilization.h>|fail|data/scratch.h includes empire/civilization.h"
  "core_includes_data|core/scratch.h|#include \"data/tech.h\"|fail|core/scratch.h includes data/tech.h"
  "flow_includes_the_game_model|flow/scratch.cpp|#include \"objects/planet.h\"|fail|flow/scratch.cpp includes objects/planet.h"
  "game_model_includes_media|galaxy/scratch.cpp|#include \"media/mixer.h\"|fail|galaxy/scratch.cpp includes media/mixer.h"
  "game_model_includes_windows|ai/scratch.cpp|#include \"ui/framework/mwin.h\"|fail|ai/scratch.cpp includes ui/framework/mwin.h"
  "framework_includes_screens|ui/framework/scratch.cpp|#include \"ui/screens/game_screen.h\"|fail|ui/framework/scratch.cpp includes ui/screens/game_screen.h"
  "objects_include_graphics|objects/scratch.cpp|#include \"graphics/ship_graphic.h\"|fail|objects/scratch.cpp includes graphics/ship_graphic.h"
  "objects_include_the_shell|objects/scratch.h|#include \"shell/app.h\"|fail|objects/scratch.h includes shell/app.h"
  "objects_include_the_3d_library|objects/scratch.cpp|#include \"scene3d/scene.h\"|fail|objects/scratch.cpp includes scene3d/scene.h"
  "objects_include_the_renderer|objects/scratch.cpp|#include \"render9/device.h\"|fail|objects/scratch.cpp includes render9/device.h"
  "ports_include_graphics|ports/scratch.h|#include \"graphics/galaxy_view.h\"|fail|ports/scratch.h includes graphics/galaxy_view.h"
  "ports_include_the_shell|ports/scratch.cpp|#include \"shell/app.h\"|fail|ports/scratch.cpp includes shell/app.h"
  "ports_include_the_3d_library|ports/scratch.cpp|#include \"scene3d/scene.h\"|fail|ports/scratch.cpp includes scene3d/scene.h"
  "ports_include_the_renderer|ports/scratch.cpp|#include \"render9/device.h\"|fail|ports/scratch.cpp includes render9/device.h"
  "folder_outside_the_table|newlib/scratch.cpp|#include \"core/helpers.h\"|fail|newlib/scratch.cpp lies in no folder"
  "data_includes_flow|data/scratch.cpp|#include \"flow/process.h\"|pass|"
  "game_model_folders_call_each_other|empire/scratch.cpp|#include \"objects/planet.h\"|pass|"
  "program_includes_media|apps/tool/scratch.cpp|#include \"media/mixer.h\"|pass|"
  "screens_include_framework|ui/screens/scratch.cpp|#include \"ui/framework/mwin.h\"|pass|"
  "outside_headers_are_not_ours|data/scratch.cpp|#include <pugixml.hpp>|pass|"
  "objects_include_ports|objects/scratch.cpp|#include \"ports/ui_port.h\"|pass|"
  "ports_include_objects|ports/scratch.cpp|#include \"objects/qv_object.h\"|pass|"
  "commented_include|data/scratch.cpp|// #include \"galaxy/galaxy.h\"|pass|"
)

set(failures 0)
foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" fields "${entry}")
  list(LENGTH fields n)
  if(n LESS 4)
    message(FATAL_ERROR "check_layers_test: malformed case '${entry}'")
  endif()
  list(GET fields 0 name)
  list(GET fields 1 file)
  list(GET fields 2 include)
  list(GET fields 3 expected)
  set(text "")
  if(n GREATER 4)
    list(GET fields 4 text)
  endif()
  set(tree "${SCRATCH}/${name}")
  file(REMOVE_RECURSE "${tree}")
  file(WRITE "${tree}/${file}" "${include}\n")
  execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${tree} -P "${check}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(expected STREQUAL "pass" AND NOT result EQUAL 0)
    message("FAIL ${name}: the check refused it:\n${out}")
    math(EXPR failures "${failures} + 1")
  elseif(expected STREQUAL "fail" AND result EQUAL 0)
    message("FAIL ${name}: the check let it pass")
    math(EXPR failures "${failures} + 1")
  elseif(NOT text STREQUAL "" AND NOT out MATCHES "${text}")
    message("FAIL ${name}: the output does not name '${text}':\n${out}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

list(LENGTH cases count)
if(failures GREATER 0)
  message(FATAL_ERROR "check_layers_test: ${failures} of ${count} cases failed")
endif()
message(STATUS "check_layers_test: ${count} cases passed")
