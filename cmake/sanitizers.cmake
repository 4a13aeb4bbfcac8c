if(QV_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(QV_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT QV_SANITIZE STREQUAL "")
  message(FATAL_ERROR "QV_SANITIZE must be empty, 'address' or 'thread'")
endif()

# The fuzz build: every object gets libFuzzer's coverage hooks; fuzz/ links
# the fuzzer's own main into one program per target. Only clang has them.
option(QV_FUZZ "Build the libFuzzer programs of fuzz/ (clang) instead of the tests" OFF)
if(QV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QV_FUZZ needs clang (CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# A sanitizer report needs file and line of every frame, not the variables:
# line tables alone keep those builds (and the compiler cache holding them) a
# fraction of the size, which is what fills a CI machine's disk. -g1 comes
# after the build type's -g on the command line, so it wins.
if(NOT QV_SANITIZE STREQUAL "" OR QV_FUZZ)
  add_compile_options(-g1)
endif()
