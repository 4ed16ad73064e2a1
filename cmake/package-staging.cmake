# Run by CPack on its staging folder, after the install and before the
# package is built (CPACK_PRE_BUILD_SCRIPTS):
# - every ELF file is stripped as Debian's dh_strip strips it: its symbols,
#   and the compiler's .comment and .note sections;
# - Depends comes from the libraries the program links, Recommends from those
#   its modules alone link (SDL2): the program loads the window module only
#   for a window or the sound card, and plays in the terminal without it.
set(staging ${CPACK_TEMPORARY_DIRECTORY})

file(GLOB_RECURSE staged LIST_DIRECTORIES false ${staging}/*)
list(SORT staged)
set(programs)
set(modules)
foreach(path IN LISTS staged)
  if(IS_SYMLINK ${path})
    continue()
  endif()
  file(READ ${path} magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "7f454c46")
    continue()
  endif()
  execute_process(COMMAND ${CPACK_MEMORILUX_STRIP} --remove-section=.comment
                          --remove-section=.note --strip-unneeded ${path}
                  COMMAND_ERROR_IS_FATAL ANY)
  file(RELATIVE_PATH relative ${staging} ${path})
  if(relative MATCHES "\\.so$")
    list(APPEND modules ${relative})
  else()
    list(APPEND programs ${relative})
  endif()
endforeach()

# dpkg-shlibdeps wants a source package's debian/control (an empty one will
# do, in a folder of its own) and the binaries in a package's tree, which a
# DEBIAN folder marks while it runs.
set(work ${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work}/debian ${staging}/DEBIAN)
file(WRITE ${work}/debian/control "")
list(TRANSFORM programs PREPEND ${staging}/)
list(TRANSFORM modules PREPEND ${staging}/)
set(recommended)
if(modules)
  set(recommended -dRecommends ${modules})
endif()
execute_process(COMMAND dpkg-shlibdeps -O -dDepends ${programs} ${recommended}
                WORKING_DIRECTORY ${work}
                OUTPUT_VARIABLE substvars COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCH "shlibs:Depends=([^\n]*)" _ "${substvars}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")
string(REGEX MATCH "shlibs:Recommends=([^\n]*)" _ "${substvars}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "${CMAKE_MATCH_1}")
file(REMOVE_RECURSE ${work} ${staging}/DEBIAN)
if(CPACK_DEBIAN_PACKAGE_DEPENDS STREQUAL "")
  message(FATAL_ERROR "dpkg-shlibdeps found no library the program links")
endif()
