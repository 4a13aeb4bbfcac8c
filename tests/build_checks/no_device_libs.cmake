# Fails when a program links a device library: SDL, sound decoding, the
# audio servers, OpenGL or EGL, or libcurl. The game model and the programs
# built only on it run headless and offline, so none of these may reach them,
# not even through another library (ldd lists the whole closure).
#   cmake -DPROGRAM=<path> -P no_device_libs.cmake
if(NOT PROGRAM)
  message(FATAL_ERROR "no_device_libs: PROGRAM not given")
endif()
execute_process(COMMAND ldd ${PROGRAM} OUTPUT_VARIABLE libs ERROR_VARIABLE error RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "no_device_libs: ldd ${PROGRAM} failed: ${error}")
endif()
string(REGEX MATCHALL "lib(SDL2|sndfile|curl|GL|GLX|EGL|OpenGL|epoxy|asound|pulse)[^ \t\n]*" found "${libs}")
if(found)
  list(REMOVE_DUPLICATES found)
  list(JOIN found ", " text)
  # The fixed words first: CMake wraps a long message, and a long build path
  # in front would split them.
  message(FATAL_ERROR "links device libraries: ${text}\n  (${PROGRAM})")
endif()
