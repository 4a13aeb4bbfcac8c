# An AI test run of a program against aigame on the same game:
#   cmake -DPROGRAM=<exe> -DAIGAME=<aigame> -DHOME_DIR=<scratch> -DINSTALL=<gamedata>
#         -DSIZE=s -DEMPIRES=e -DSEED=n -DTURNS=t -DWORKERS=sync|threaded
#         [-DAIGAME_ARGS="..."] [-DOTHER_EDITION_ARGS="..."] [-DCHECK_BAD_VALUE=1]
#         [-DDEVICE=gl] -P observer_run.cmake
# Both must exit 0 and print the same per-turn lines but for the times:
# turn, empires alive, planets owned, ships and the state hash. With
# OTHER_EDITION_ARGS, aigame run with those instead of AIGAME_ARGS (the
# other edition) must print other hashes.
file(REMOVE_RECURSE ${HOME_DIR})
file(MAKE_DIRECTORY ${HOME_DIR}/data ${HOME_DIR}/config)
set(ENV{QV2_INSTALL_DIR} ${INSTALL})
set(ENV{QV2_USER_DIR} ${HOME_DIR}/data)
set(ENV{QV2_CONFIG_DIR} ${HOME_DIR}/config)
# aigame's game with the run's values and args; its output into out.
function(run_aigame args out)
  separate_arguments(extra UNIX_COMMAND "${args}")
  execute_process(COMMAND ${AIGAME} --size ${SIZE} --empires ${EMPIRES} --seed ${SEED} --turns ${TURNS}
                          --workers ${WORKERS} ${extra}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE err WORKING_DIRECTORY ${HOME_DIR}
                  TIMEOUT 300)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "aigame ${args} exited with ${rc}\n${err}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
run_aigame("${AIGAME_ARGS}" runner)
# The recording device unless the GL device (llvmpipe) is asked for.
set(device -NULLDEVICE)
if(DEVICE STREQUAL "gl")
  set(device)
endif()
execute_process(COMMAND ${PROGRAM} -HEADLESS ${device} -NOINTRO -AITEST -SIZE ${SIZE} -EMPIRES ${EMPIRES}
                        -SEED ${SEED} -TURNS ${TURNS} -WORKERS ${WORKERS}
                RESULT_VARIABLE rc OUTPUT_VARIABLE program ERROR_VARIABLE programErr WORKING_DIRECTORY ${HOME_DIR}
                TIMEOUT 300)
if(NOT rc EQUAL 0)
  file(READ ${HOME_DIR}/data/debug.err log)
  message(FATAL_ERROR "${PROGRAM} exited with ${rc}\n${program}\n${programErr}\n${log}")
endif()

# The turn lines without their four times.
function(turn_lines text out)
  string(REGEX MATCHALL "(^|\n)[0-9]+ [0-9.]+ [0-9.]+ [0-9.]+ [0-9.]+ [0-9]+ [0-9]+ [0-9]+ [0-9a-f]+" lines "${text}")
  set(kept)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    string(REGEX REPLACE "^([0-9]+) [0-9.]+ [0-9.]+ [0-9.]+ [0-9.]+ " "\\1 " line "${line}")
    list(APPEND kept "${line}")
  endforeach()
  set(${out} "${kept}" PARENT_SCOPE)
endfunction()
turn_lines("${runner}" expected)
turn_lines("${program}" got)
list(LENGTH expected count)
if(count EQUAL 0)
  message(FATAL_ERROR "aigame printed no turn:\n${runner}")
endif()
if(NOT got STREQUAL expected)
  string(REPLACE ";" "\n" expected "${expected}")
  string(REPLACE ";" "\n" got "${got}")
  message(FATAL_ERROR "the AI test run differs from aigame:\naigame:\n${expected}\n${PROGRAM}:\n${got}")
endif()
# The record ends as aigame's does: the result and the run line.
string(REGEX MATCH "result: [^\n]*\nturns: [^\n]*" programEnd "${program}")
string(REGEX MATCH "result: [^\n]*\nturns: [^\n]*" runnerEnd "${runner}")
if(NOT programEnd STREQUAL runnerEnd OR programEnd STREQUAL "")
  message(FATAL_ERROR "the run's end differs:\naigame: ${runnerEnd}\n${PROGRAM}: ${programEnd}")
endif()
if(DEFINED OTHER_EDITION_ARGS)
  run_aigame("${OTHER_EDITION_ARGS}" other)
  turn_lines("${other}" otherLines)
  if(otherLines STREQUAL expected)
    message(FATAL_ERROR "the other edition's game has the same hashes")
  endif()
endif()
# A value the runner refuses stops the program with aigame's exit code 1.
if(CHECK_BAD_VALUE)
  execute_process(COMMAND ${PROGRAM} -HEADLESS -NULLDEVICE -AITEST -EMPIRES 14 RESULT_VARIABLE rc
                  OUTPUT_VARIABLE out ERROR_VARIABLE err WORKING_DIRECTORY ${HOME_DIR} TIMEOUT 60)
  if(NOT rc EQUAL 1 OR NOT err MATCHES "bad value for -EMPIRES")
    message(FATAL_ERROR "-EMPIRES 14 gave exit code ${rc}: ${err}")
  endif()
endif()
message(STATUS "${count} turns alike")
