# Compiles one probe file with a target's include directories, as ctest runs
# it (cmake -P), and checks the outcome.
#   COMPILER  the C++ compiler
#   INCLUDES  the include directories, separated by |
#   PROBE     the file to compile
#   REFUSED   the header the compiler must not find (the file must then fail
#             on that header and nothing else); empty: the file must compile
string(REPLACE "|" ";" directories "${INCLUDES}")
set(flags)
foreach(directory IN LISTS directories)
  list(APPEND flags "-I${directory}")
endforeach()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${COMPILER} -std=c++20 -fsyntax-only ${flags} ${PROBE}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)

if(REFUSED STREQUAL "")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROBE} does not compile with these include directories:\n${output}")
  endif()
  message(STATUS "${PROBE} compiles")
  return()
endif()

if(status EQUAL 0)
  message(FATAL_ERROR "${PROBE} compiles: ${REFUSED} is reachable through ${INCLUDES}")
endif()
string(FIND "${output}" "${REFUSED}" named)
if(named EQUAL -1 OR NOT output MATCHES "No such file or directory|file not found")
  message(FATAL_ERROR "${PROBE} fails, but not for want of ${REFUSED}:\n${output}")
endif()
# Any other error would mean the legal includes before it broke as well.
string(REGEX MATCHALL "error:" errors "${output}")
list(LENGTH errors error_count)
if(NOT error_count EQUAL 1)
  message(FATAL_ERROR "${PROBE} fails with more than the missing ${REFUSED}:\n${output}")
endif()
message(STATUS "${PROBE}: ${REFUSED} refused")
