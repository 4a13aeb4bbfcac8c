# The export table of libScenelith.so (scene3d/exports.txt) as a linker
# version script, and the check that the built library exports exactly the
# table's rows. Run as a script:
#
#   cmake -DMODE=script -DTABLE=<exports.txt> -DOUT=<file.map> [-DEXTRA=<names>] -P ...
#   cmake -DMODE=check -DTABLE=<exports.txt> -DLIB=<lib.so> [-DNM=nm] [-DEXTRA_ROW=<name>] -P ...
#
# Rows are compared as demangled text ("nm -D --defined-only -C"): on Linux
# a name carries its class and argument types, not its return type. EXTRA
# adds names to the script (the broken twin's scratch symbol); EXTRA_ROW adds
# a row that the library does not have (the missing-row case).
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED TABLE OR NOT DEFINED MODE)
  message(FATAL_ERROR "scenelith_exports: pass -DMODE and -DTABLE")
endif()

# The one companion the library may export without a row: the type
# information of the node interface, whose table is exported.
set(COMPANIONS "typeinfo for ISceneNode" "typeinfo name for ISceneNode")

# The table's names, in order. A row is "name | group | base | expansion".
file(STRINGS "${TABLE}" lines ENCODING UTF-8)
set(ROWS "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[ \t]*(#|$)")
    continue()
  endif()
  string(REPLACE "|" ";" fields "${line}")
  list(LENGTH fields n)
  if(NOT n EQUAL 4)
    message(FATAL_ERROR "scenelith_exports: row without four columns: ${line}")
  endif()
  list(GET fields 0 name)
  string(STRIP "${name}" name)
  list(APPEND ROWS "${name}")
endforeach()

if(MODE STREQUAL "script")
  # Names with a scope or arguments are C++ names matched demangled and
  # quoted (so "*" in a signature is no wildcard); a bare name is matched as
  # it stands.
  set(cxx "")
  set(plain "")
  foreach(name IN LISTS ROWS EXTRA COMPANIONS)
    if(name STREQUAL "")
      continue()
    endif()
    if(name MATCHES "[(:]| ")
      string(APPEND cxx "      \"${name}\";\n")
    else()
      string(APPEND plain "    ${name};\n")
    endif()
  endforeach()
  set(text "/* Generated from scene3d/exports.txt: do not edit. */\n{\n  global:\n${plain}    extern \"C++\" {\n${cxx}    };\n  local: *;\n};\n")
  # Rewrite only on change, so the library relinks only when the table moves.
  if(EXISTS "${OUT}")
    file(READ "${OUT}" old)
  else()
    set(old "")
  endif()
  if(NOT old STREQUAL text)
    file(WRITE "${OUT}" "${text}")
  endif()
  return()
endif()

if(NOT MODE STREQUAL "check")
  message(FATAL_ERROR "scenelith_exports: MODE is script or check")
endif()
if(NOT DEFINED NM)
  set(NM nm)
endif()
if(DEFINED EXTRA_ROW AND NOT EXTRA_ROW STREQUAL "")
  list(APPEND ROWS "${EXTRA_ROW}")
endif()
execute_process(COMMAND "${NM}" -D --defined-only -C "${LIB}"
  OUTPUT_VARIABLE out RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "scenelith_exports: ${NM} failed on ${LIB}: ${err}")
endif()
# One name per line after the address and the type letter. A constructor or
# destructor appears once per variant under one demangled text.
string(REPLACE ";" "\\;" out "${out}")
string(REPLACE "\n" ";" out "${out}")
set(EXPORTED "")
foreach(line IN LISTS out)
  if(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] (.+)$")
    list(APPEND EXPORTED "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES EXPORTED)

set(unexpected "")
foreach(name IN LISTS EXPORTED)
  if(NOT name IN_LIST ROWS AND NOT name IN_LIST COMPANIONS)
    list(APPEND unexpected "${name}")
  endif()
endforeach()
set(missing "")
foreach(name IN LISTS ROWS)
  if(NOT name IN_LIST EXPORTED)
    list(APPEND missing "${name}")
  endif()
endforeach()

list(LENGTH ROWS nrows)
if(unexpected OR missing)
  foreach(name IN LISTS unexpected)
    message("export without a row: ${name}")
  endforeach()
  foreach(name IN LISTS missing)
    message("row not exported: ${name}")
  endforeach()
  message(FATAL_ERROR "scenelith_exports: ${LIB} does not match ${TABLE}")
endif()
message("scenelith_exports: ${nrows} rows, all exported, nothing else")
