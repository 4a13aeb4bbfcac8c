# Runs one of the programs headless in a fresh home and checks how it ended:
#   cmake -DPROGRAM=<exe> -DHOME_DIR=<scratch> -DINSTALL=<gamedata> -DARGS="..." -P run_program.cmake
# Exit 0, the start-up lines and "Main Shell terminating normally" in its
# debug log, no "Device not cleared" (every device reference given back),
# and the working directory's own "debug.err" left alone.
file(REMOVE_RECURSE ${HOME_DIR})
file(MAKE_DIRECTORY ${HOME_DIR}/data ${HOME_DIR}/config)
# A "debug.err" in the working directory is the user's: it stays as it is.
file(WRITE ${HOME_DIR}/debug.err "the user's own file\n")
separate_arguments(args UNIX_COMMAND "${ARGS}")
set(ENV{QV2_INSTALL_DIR} ${INSTALL})
set(ENV{QV2_USER_DIR} ${HOME_DIR}/data)
set(ENV{QV2_CONFIG_DIR} ${HOME_DIR}/config)
execute_process(COMMAND ${PROGRAM} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                WORKING_DIRECTORY ${HOME_DIR} TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ${ARGS} exited with ${rc}\n${out}\n${err}")
endif()
file(READ ${HOME_DIR}/data/debug.err log)
foreach(line "Checking DX Version." "******* Starting Game Shell *******" "Shell initialization complete"
             "***** Initializing Game *****" "Posting WM_CLOSE message." "GameUninitialize end"
             "Main Shell terminating normally")
  string(FIND "${log}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the debug log lacks \"${line}\":\n${log}")
  endif()
endforeach()
foreach(line "Device not cleared" "D3D not cleared")
  string(FIND "${log}" "${line}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the debug log has \"${line}\":\n${log}")
  endif()
endforeach()
# The main menu: every screen made (the menu counts as shown only once the
# game windows exist), the title shown. A quick start: a game begun for the
# player, no title.
set(wanted)
set(unwanted)
if(ARGS MATCHES "EXITATMENU")
  list(APPEND wanted "The main menu is shown.")
  list(APPEND unwanted "Could not create the screen")
endif()
if(ARGS MATCHES "QUICKSTART")
  list(APPEND wanted "UIBeginGame called with g_ulLocalPlayerID = 0" "UIBeginGameHelper: New Game Started")
  list(APPEND unwanted "The main menu is shown." "Could not get the local player")
endif()
foreach(line IN LISTS wanted)
  string(FIND "${log}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the debug log lacks \"${line}\":\n${log}")
  endif()
endforeach()
foreach(line IN LISTS unwanted)
  string(FIND "${log}" "${line}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the debug log has \"${line}\":\n${log}")
  endif()
endforeach()
file(READ ${HOME_DIR}/debug.err own)
if(NOT own STREQUAL "the user's own file\n")
  message(FATAL_ERROR "the working directory's debug.err was changed")
endif()
