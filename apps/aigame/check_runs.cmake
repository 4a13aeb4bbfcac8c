# The runner's end-to-end checks, run by CTest (see CMakeLists.txt):
#   cmake -DAIGAME=<program> -DRESAVE=<program> -DWORK=<scratch folder> -DCHECK=<name> [-D...]
#         -P check_runs.cmake
# CHECK names one of:
#   modes       ARGS played with --workers sync, --workers threaded and sync
#               again, the last saving every EVERY turns: the same per-turn
#               hashes in all three, and the two synchronous outputs the same
#               apart from the times and the lines of the saves (a player
#               who saves plays the game of one who does not).
#   continue    ARGS played to their cap TURNS saving every EVERY turns;
#               each save loads and plays on to the cap and, with IDENTICAL
#               set, gives the unbroken run's hashes from there on and
#               writes the same save files.
#   roundtrip   ARGS played to their cap saving every EVERY turns; each save
#               loads and is written again at once without a turn played
#               (RESAVE, aigame_resave): the same bytes but in the sections
#               ALLOW lists and, with SAME_HASH set, the loaded game's state
#               hash is the one the saving game printed for that turn.
#   late_save   ARGS played to their cap saving every EVERY turns; the save
#               of turn EVERY loads and plays on cleanly to CONTINUE_TO, and
#               the continued game's save of that turn loads and plays one
#               (from turn 1000 on the saved history is sampled, so only a
#               clean load and continuation is asked of such a save).
#   output      ARGS: the header and every per-turn line parse, one line per
#               turn, and the final table lists slots 0 to EMPIRES - 1.
#   exit_codes  each case of the table below ends with its exit code.
#   story       ARGS played without and with --story (saving every EVERY
#               turns): the same per-turn hashes, story events recorded,
#               and an event file and a story log beside each save.
#   expect      ARGS: a finished run whose output matches the regular
#               expression EXPECT.
#   growth      ARGS: a finished run whose last per-turn line counts more
#               planets owned than its first (the empires settle new worlds).
#   long        ARGS with --check: a clean finished run; with SEEN set, at
#               least one war, one peace and one treaty seen.
#   quiet       ARGS at the default log level: nothing on standard error and
#               only "Debug Error" entries in the debug file; with
#               --log-level debug the debug file holds the trace TRACE_LINE
#               (the running notes are held back by the level, not lost).
cmake_minimum_required(VERSION 3.16)

# run(<output variable> <expected exit code> args...): runs the program,
# fails the check on another exit code, and hands back its standard output.
function(run out expected)
  execute_process(COMMAND ${AIGAME} ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE text ERROR_VARIABLE err)
  if(NOT "${code}" STREQUAL "${expected}")
    message(FATAL_ERROR "aigame ${ARGN}: exit ${code}, expected ${expected}\n${err}\n${text}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The per-turn lines of an output as "turn hash" entries.
function(turn_hashes out text)
  set(n "[0-9.]+")
  string(REGEX MATCHALL "\n[0-9]+ ${n} ${n} ${n} ${n} [0-9]+ [0-9]+ [0-9]+ [0-9a-f]+" lines "${text}")
  set(result "")
  foreach(line ${lines})
    string(STRIP "${line}" line)
    string(REPLACE " " ";" fields "${line}")
    list(GET fields 0 turn)
    list(GET fields 8 hash)
    list(APPEND result "${turn}:${hash}")
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# The first entry in which two lists of "turn:hash" differ, as a text.
function(first_difference out a b)
  list(LENGTH a na)
  list(LENGTH b nb)
  set(text "${na} turns against ${nb}")
  if(na GREATER 0 AND nb GREATER 0)
    math(EXPR last "${na} - 1")
    foreach(i RANGE ${last})
      if(i GREATER_EQUAL nb)
        break()
      endif()
      list(GET a ${i} ea)
      list(GET b ${i} eb)
      if(NOT ea STREQUAL eb)
        set(text "${text}; first ${ea} against ${eb}")
        break()
      endif()
    endforeach()
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The output without what depends on the machine: the times of each
# per-turn line, the phase figures and the memory.
function(without_times out text)
  string(REGEX REPLACE "\n([0-9]+) [0-9.]+ [0-9.]+ [0-9.]+ [0-9.]+ " "\n\\1 " text "${text}")
  string(REGEX REPLACE "\n(0|2|3|ai) [0-9.]+ [0-9.]+" "\n\\1" text "${text}")
  string(REGEX REPLACE "peak resident memory: [0-9]+" "peak resident memory:" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

separate_arguments(ARGS UNIX_COMMAND "${ARGS}")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

if(CHECK STREQUAL "modes")
  run(sync 0 ${ARGS} --workers sync)
  run(threaded 0 ${ARGS} --workers threaded)
  file(MAKE_DIRECTORY ${WORK}/saves)
  run(again 0 ${ARGS} --workers sync --save-every ${EVERY} --save-dir ${WORK}/saves)
  string(REGEX REPLACE "\nsaved turn [^\n]*" "" again "${again}")
  turn_hashes(a "${sync}")
  turn_hashes(b "${threaded}")
  list(LENGTH a turns)
  if(turns EQUAL 0 OR NOT a STREQUAL b)
    first_difference(where "${a}" "${b}")
    message(FATAL_ERROR "the worker modes disagree: ${where}")
  endif()
  without_times(first "${sync}")
  without_times(second "${again}")
  if(NOT first STREQUAL second)
    file(WRITE ${WORK}/first.txt "${first}")
    file(WRITE ${WORK}/second.txt "${second}")
    message(FATAL_ERROR "two synchronous runs, the second saving, differ: see ${WORK}/first.txt and second.txt")
  endif()
  message(STATUS "${turns} turns alike in both worker modes and in two synchronous runs, one saving")

elseif(CHECK STREQUAL "continue")
  file(MAKE_DIRECTORY ${WORK}/whole)
  run(whole 0 ${ARGS} --save-every ${EVERY} --save-dir ${WORK}/whole)
  turn_hashes(wholeHashes "${whole}")
  file(GLOB saves RELATIVE ${WORK}/whole ${WORK}/whole/aigame-turn*.sav)
  list(LENGTH saves count)
  if(count EQUAL 0)
    message(FATAL_ERROR "the run saved nothing")
  endif()
  foreach(save ${saves})
    string(REGEX REPLACE "aigame-turn([0-9]+)\\.sav" "\\1" turn "${save}")
    set(dir ${WORK}/from${turn})
    file(MAKE_DIRECTORY ${dir})
    run(continued 0 ${ARGS} --load ${WORK}/whole/${save} --save-every ${EVERY} --save-dir ${dir})
    turn_hashes(hashes "${continued}")
    if(NOT IDENTICAL)
      list(LENGTH hashes played)
      math(EXPR expected "${TURNS} - ${turn}")
      if(NOT played EQUAL expected)
        message(FATAL_ERROR "the game continued from turn ${turn} played ${played} turns, not ${expected}")
      endif()
      continue()
    endif()
    set(expected "")
    foreach(entry ${wholeHashes})
      string(REGEX REPLACE ":.*" "" t "${entry}")
      if(t GREATER turn)
        list(APPEND expected "${entry}")
      endif()
    endforeach()
    if(NOT hashes STREQUAL expected)
      first_difference(where "${hashes}" "${expected}")
      message(FATAL_ERROR "continued from turn ${turn}, against the unbroken game: ${where}")
    endif()
    # Every later save of the continued game holds the unbroken game's bytes.
    file(GLOB later RELATIVE ${dir} ${dir}/aigame-turn*.sav)
    foreach(file ${later})
      execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${dir}/${file} ${WORK}/whole/${file}
                      RESULT_VARIABLE differ)
      if(differ)
        message(FATAL_ERROR "${file} continued from turn ${turn} differs from the unbroken game's")
      endif()
    endforeach()
  endforeach()
  message(STATUS "${count} saves continued to the unbroken game's hashes and saves")

elseif(CHECK STREQUAL "roundtrip")
  run(whole 0 ${ARGS} --save-every ${EVERY} --save-dir ${WORK})
  turn_hashes(wholeHashes "${whole}")
  file(GLOB saves RELATIVE ${WORK} ${WORK}/aigame-turn*.sav)
  list(LENGTH saves count)
  if(count EQUAL 0)
    message(FATAL_ERROR "the run saved nothing")
  endif()
  set(allowArgs "")
  foreach(section ${ALLOW})
    list(APPEND allowArgs --allow "${section}")
  endforeach()
  foreach(save ${saves})
    string(REGEX REPLACE "aigame-turn([0-9]+)\\.sav" "\\1" turn "${save}")
    execute_process(COMMAND ${RESAVE} ${WORK}/${save} ${WORK}/again-${save} ${allowArgs}
                    RESULT_VARIABLE code OUTPUT_VARIABLE text ERROR_VARIABLE err)
    if(NOT code EQUAL 0)
      message(FATAL_ERROR "${save} loaded and saved again: exit ${code}\n${text}${err}")
    endif()
    if(SAME_HASH)
      string(REGEX MATCH "hash ([0-9a-f]+)" ignored "${text}")
      list(FIND wholeHashes "${turn}:${CMAKE_MATCH_1}" at)
      if(at EQUAL -1)
        message(FATAL_ERROR "${save}: the loaded game's hash ${CMAKE_MATCH_1} is not the one of turn ${turn}")
      endif()
    endif()
  endforeach()
  message(STATUS "${count} saves loaded and written again gave their bytes back")

elseif(CHECK STREQUAL "late_save")
  run(whole 0 ${ARGS} --save-every ${EVERY} --save-dir ${WORK})
  file(MAKE_DIRECTORY ${WORK}/continued)
  run(continued 0 ${ARGS} --load ${WORK}/aigame-turn${EVERY}.sav --turns ${CONTINUE_TO}
      --save-every ${CONTINUE_TO} --save-dir ${WORK}/continued)
  turn_hashes(hashes "${continued}")
  list(LENGTH hashes played)
  math(EXPR expected "${CONTINUE_TO} - ${EVERY}")
  if(NOT played EQUAL expected)
    message(FATAL_ERROR "the game continued from turn ${EVERY} played ${played} turns, not ${expected}")
  endif()
  # The continued game's own save (its history sampled from a sampled one)
  # loads and plays on too.
  math(EXPR next "${CONTINUE_TO} + 1")
  run(again 0 ${ARGS} --load ${WORK}/continued/aigame-turn${CONTINUE_TO}.sav --turns ${next})
  turn_hashes(hashes "${again}")
  list(LENGTH hashes playedAgain)
  if(NOT playedAgain EQUAL 1)
    message(FATAL_ERROR "the continued game's save of turn ${CONTINUE_TO} played ${playedAgain} turns, not 1")
  endif()
  message(STATUS "the save of turn ${EVERY} continued for ${played} turns, and its own save for one")

elseif(CHECK STREQUAL "output")
  run(text 0 ${ARGS})
  string(REGEX MATCH "^turn phase0_ms phase2_ms phase3_ms ai_ms alive planets ships hash\n" head "${text}")
  if(NOT head)
    message(FATAL_ERROR "no header line:\n${text}")
  endif()
  # The per-turn lines come before the first blank line, the table after.
  string(FIND "${text}" "\n\n" tableAt)
  string(SUBSTRING "${text}" 0 ${tableAt} turnsPart)
  string(REGEX MATCHALL "\n[0-9][^\n]*" lines "${turnsPart}")
  set(turn 0)
  set(number "[0-9]+")
  set(ms "[0-9]+\\.[0-9][0-9][0-9]")
  foreach(line ${lines})
    string(STRIP "${line}" line)
    math(EXPR turn "${turn} + 1")
    if(NOT line MATCHES "^${turn} ${ms} ${ms} ${ms} ${ms} ${number} ${number} ${number} [0-9a-f]+$")
      message(FATAL_ERROR "turn ${turn}: the line does not parse: '${line}'")
    endif()
  endforeach()
  if(NOT turn EQUAL TURNS)
    message(FATAL_ERROR "${turn} per-turn lines, expected ${TURNS}")
  endif()
  math(EXPR last "${EMPIRES} - 1")
  foreach(slot RANGE ${last})
    if(NOT text MATCHES "\n${slot} [0-9]+ (alive|fell:[0-9]+) [0-9]+ [0-9]+ [0-9]+ -?[0-9]+ -?[0-9]+ [0-9]+ -?[0-9]+\n")
      message(FATAL_ERROR "the final table has no line for slot ${slot}:\n${text}")
    endif()
  endforeach()
  if(NOT text MATCHES "\nresult: turn cap ${TURNS} reached\n")
    message(FATAL_ERROR "no result line:\n${text}")
  endif()
  message(STATUS "${turn} per-turn lines and ${EMPIRES} empires in the final table")

elseif(CHECK STREQUAL "exit_codes")
  # expected exit code | arguments, separated by commas
  set(cases
      "1|--size,6" "1|--size,-1" "1|--empires,1" "1|--empires,14" "1|--turns,10000" "1|--turns,0"
      "1|--workers,both" "1|--option,Nonsense=1" "1|--option,AIMaxCPU" "1|--option,AIMaxCPU=2"
      "1|--view,13" "1|--log-level,loud" "1|--seed" "1|--sectors,5" "1|--race,Nobody"
      "2|--load,${WORK}/no-such.sav" "2|--turns,1,--save-every,1,--save-dir,${WORK}/no-such-folder"
      "2|--load,${WORK}/garbage.sav")
  file(WRITE ${WORK}/garbage.sav "not a saved game")
  foreach(entry ${cases})
    string(REGEX REPLACE "\\|.*" "" expected "${entry}")
    string(REGEX REPLACE "^[0-9]+\\|" "" arguments "${entry}")
    string(REPLACE "," ";" arguments "${arguments}")
    run(ignored ${expected} --size 0 --empires 2 ${arguments})
  endforeach()
  message(STATUS "every case ended with its exit code")

elseif(CHECK STREQUAL "story")
  run(plain 0 ${ARGS})
  file(MAKE_DIRECTORY ${WORK}/saves)
  run(story 0 ${ARGS} --story --save-every ${EVERY} --save-dir ${WORK}/saves)
  turn_hashes(a "${plain}")
  turn_hashes(b "${story}")
  list(LENGTH a turns)
  if(turns EQUAL 0 OR NOT a STREQUAL b)
    first_difference(where "${a}" "${b}")
    message(FATAL_ERROR "the story log changed the game: ${where}")
  endif()
  if(NOT story MATCHES "\nstory events: [1-9][0-9]*\n" OR plain MATCHES "story events")
    message(FATAL_ERROR "story events were not counted as asked:\n${story}")
  endif()
  file(GLOB events ${WORK}/saves/*.eventlog)
  if(NOT events)
    message(FATAL_ERROR "no event file beside the saves")
  endif()
  # The readable story: one paragraph per event at least, each found in the
  # string tables (the run loads them only to write the story).
  file(GLOB logs ${WORK}/saves/*.storylog)
  if(NOT logs)
    message(FATAL_ERROR "no story log beside the saves")
  endif()
  list(GET logs 0 firstLog)
  file(READ ${firstLog} told)
  if(NOT told MATCHES "\n\n$" OR told MATCHES "String Not Found")
    message(FATAL_ERROR "the story log ${firstLog} holds no readable paragraph:\n${told}")
  endif()
  message(STATUS "${turns} turns alike with and without the story log")

elseif(CHECK STREQUAL "expect")
  run(text 0 ${ARGS})
  if(NOT text MATCHES "${EXPECT}")
    message(FATAL_ERROR "the output does not match '${EXPECT}':\n${text}")
  endif()

elseif(CHECK STREQUAL "growth")
  run(text 0 ${ARGS})
  set(n "[0-9.]+")
  string(REGEX MATCHALL "\n[0-9]+ ${n} ${n} ${n} ${n} ${n} [0-9]+ [0-9]+" lines "${text}")
  list(LENGTH lines count)
  if(count LESS 2)
    message(FATAL_ERROR "fewer than two per-turn lines:\n${text}")
  endif()
  list(GET lines 0 first)
  list(GET lines -1 last)
  string(REGEX REPLACE ".* ([0-9]+)$" "\\1" before "${first}")
  string(REGEX REPLACE ".* ([0-9]+)$" "\\1" after "${last}")
  if(NOT after GREATER before)
    message(FATAL_ERROR "${before} planets owned after the first turn and ${after} after the last:\n${text}")
  endif()
  message(STATUS "planets owned: ${before} after the first turn, ${after} after the last")

elseif(CHECK STREQUAL "long")
  run(text 0 ${ARGS} --check)
  if(NOT text MATCHES "\nresult: ")
    message(FATAL_ERROR "no result line:\n${text}")
  endif()
  if(SEEN)
    foreach(what wars peaces treaties)
      if(NOT text MATCHES "\n${what} seen: [1-9][0-9]*\n")
        message(FATAL_ERROR "no ${what} seen:\n${text}")
      endif()
    endforeach()
  endif()
  string(REGEX MATCH "\nresult: [^\n]*" result "${text}")
  string(REGEX MATCH "\nwars seen[^\n]*\npeaces seen[^\n]*\ntreaties seen[^\n]*" seen "${text}")
  message(STATUS "${result}${seen}")

elseif(CHECK STREQUAL "quiet")
  # A debug file of this check's own; debugger output on standard error.
  set(ENV{QV2_USER_DIR} ${WORK}/data)
  unset(ENV{QV2_DEBUG_OUTPUT})
  file(MAKE_DIRECTORY ${WORK}/data)
  set(log ${WORK}/data/debug.err)
  execute_process(COMMAND ${AIGAME} ${ARGS} RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT code EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "aigame ${ARGS}: exit ${code}; at the default level standard error holds:\n${err}")
  endif()
  if(EXISTS ${log})
    file(STRINGS ${log} entries)
    foreach(entry ${entries})
      if(NOT entry MATCHES "^Debug Error:  ")
        message(FATAL_ERROR "at the default level the debug file holds '${entry}'")
      endif()
    endforeach()
  endif()
  file(REMOVE ${log})
  run(ignored 0 ${ARGS} --log-level debug)
  file(STRINGS ${log} traces REGEX "^Debug Trace:  ${TRACE_LINE}$")
  if(NOT traces)
    message(FATAL_ERROR "at the debug level the debug file has no trace '${TRACE_LINE}'")
  endif()
  message(STATUS "warnings only at the default level; the running notes among the debug level's traces")

else()
  message(FATAL_ERROR "unknown CHECK '${CHECK}'")
endif()
