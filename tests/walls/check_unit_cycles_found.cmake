# The circle check on made-up units of its own: a circle of three through a
# header and a source is found and named, a diamond is no circle. Run by
# ctest as cmake -P.
#   CHECK   tests/walls/check_unit_cycles.cmake
#   FOLDER  a folder of the build to write the units in
file(REMOVE_RECURSE ${FOLDER})
function(unit path text)
  file(WRITE ${FOLDER}/${path} "${text}")
endfunction()

function(run_check folder answer_variable status_variable)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${FOLDER}/${folder} -DFOLDERS=uno|dos
                          -P ${CHECK}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX REPLACE "[ \n]+" " " output "${output}")
  set(${answer_variable} "${output}" PARENT_SCOPE)
  set(${status_variable} ${status} PARENT_SCOPE)
endfunction()

# uno/a -> dos/b (from a's source) -> uno/c (from b's header) -> uno/a.
unit(circle/uno/a.h "#pragma once\n#include <cstdio>\n")
unit(circle/uno/a.cpp "#include \"uno/a.h\"\n#include \"dos/b.h\"\n")
unit(circle/dos/b.h "#pragma once\n  #  include \"uno/c.h\" // c\n")
unit(circle/uno/c.h "#pragma once\n")
unit(circle/uno/c.cpp "#include \"uno/c.h\"\n#include \"uno/a.h\"\n")
unit(circle/uno/sub/d.h "#pragma once\n#include \"uno/a.h\"\n")
run_check(circle answer status)
if(status EQUAL 0 OR NOT answer MATCHES "circle: dos/b -> uno/c -> uno/a -> dos/b")
  message(FATAL_ERROR "The circle of three was not named:\n${answer}")
endif()

# a uses b and c, both use d: no circle.
unit(diamond/uno/a.cpp "#include \"uno/b.h\"\n#include \"dos/c.h\"\n")
unit(diamond/uno/b.h "#include \"uno/d.h\"\n")
unit(diamond/dos/c.cpp "#include \"dos/c.h\"\n#include \"uno/d.h\"\n")
unit(diamond/dos/c.h "#pragma once\n")
unit(diamond/uno/d.h "#pragma once\n")
run_check(diamond answer status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "A diamond was taken for a circle:\n${answer}")
endif()
file(REMOVE_RECURSE ${FOLDER})
message(STATUS "circle named, diamond passed")
