# Compiles a probe with a target's include directories, as ctest runs it
# (cmake -P), and checks the outcome. The probe includes the headers seen,
# then the one refused, if any.
#   COMPILER  the C++ compiler
#   INCLUDES  the include directories, separated by |
#   SEES      the headers the compiler must find, separated by |
#   REFUSED   the header the compiler must not find (the probe must then fail
#             on that header and nothing else); empty: the probe must compile
#   PROBE     where to write the probe
string(REPLACE "|" ";" directories "${INCLUDES}")
set(flags)
foreach(directory IN LISTS directories)
  list(APPEND flags "-I${directory}")
endforeach()
string(REPLACE "|" ";" seen "${SEES}")
set(text "// Written by tests/walls/check_include.cmake.\n")
foreach(header IN LISTS seen REFUSED)
  string(APPEND text "#include \"${header}\"\n")
endforeach()
file(WRITE ${PROBE} "${text}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${COMPILER} -std=c++20 -fsyntax-only ${flags} ${PROBE}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)

if(REFUSED STREQUAL "")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${SEES} not all found with these include directories:\n${output}")
  endif()
  message(STATUS "${SEES}: found")
  return()
endif()

if(status EQUAL 0)
  message(FATAL_ERROR "${REFUSED} is reachable through ${INCLUDES}")
endif()
string(FIND "${output}" "${REFUSED}" named)
if(named EQUAL -1 OR NOT output MATCHES "No such file or directory|file not found")
  message(FATAL_ERROR "The probe fails, but not for want of ${REFUSED}:\n${output}")
endif()
# Any other error would mean the headers seen before it broke as well.
string(REGEX MATCHALL "error:" errors "${output}")
list(LENGTH errors error_count)
if(NOT error_count EQUAL 1)
  message(FATAL_ERROR "The probe fails with more than the missing ${REFUSED}:\n${output}")
endif()
message(STATUS "${REFUSED} refused")
