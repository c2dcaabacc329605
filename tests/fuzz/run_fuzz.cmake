# Runs one fuzz target on a fresh copy of its seed corpus:
#   cmake -DFUZZER=<program> -DCORPUS=<seed folder> -DWORK=<scratch folder>
#         -DARGS=<options separated by "|"> -P run_fuzz.cmake
# The scratch folder gets the corpus copy (which libFuzzer extends) and, on a
# failure, the input that failed (libFuzzer: crash-*, timeout-*, leak-*; our
# driver: crash-input). The run fails when the target exits non-zero.
foreach(var FUZZER CORPUS WORK ARGS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_fuzz.cmake: ${var} is not set")
  endif()
endforeach()

string(REPLACE "|" ";" args "${ARGS}")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY "${CORPUS}/" DESTINATION "${WORK}/corpus")

# The sanitizer holds back 64 MB of freed memory before handing it out again
# (a use of freed memory within that is still caught) instead of its usual
# 256 MB: a run frees memory by the gigabyte, and the larger hold-back makes
# the process fault fresh pages in all the time, which takes about a third
# of a run's time. (A later setting of the same option wins.)
if(DEFINED ENV{ASAN_OPTIONS} AND NOT "$ENV{ASAN_OPTIONS}" STREQUAL "")
  set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:quarantine_size_mb=64")
else()
  set(ENV{ASAN_OPTIONS} "quarantine_size_mb=64")
endif()

string(TIMESTAMP started "%s")
execute_process(COMMAND "${FUZZER}" ${args} "${WORK}/corpus"
                WORKING_DIRECTORY "${WORK}"
                RESULT_VARIABLE rc)
string(TIMESTAMP finished "%s")
math(EXPR seconds "${finished} - ${started}")
if(NOT rc EQUAL 0)
  file(GLOB found "${WORK}/crash-*" "${WORK}/timeout-*" "${WORK}/leak-*" "${WORK}/oom-*" "${WORK}/slow-unit-*")
  message(FATAL_ERROR "${FUZZER} failed (${rc}) after ${seconds} s; failing input: ${found}")
endif()
message(STATUS "${FUZZER}: done in ${seconds} s")
