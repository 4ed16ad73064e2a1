# One library per folder of the sources, and the walls between them.
#
# A folder's library is made from the folder's own .cpp files (not those of
# its subfolders). Its headers are seen only by what links it: the library's
# include root, in the build tree, holds a link to each header of the folder
# alone, at the folder's own path, so "platform/terminal/x.h" is found
# through the terminal's root and nowhere else. An include of a folder's
# header that a target doesn't link fails to compile (tests/walls).

# folder_headers(target base folder): an interface target <target>_headers
# whose include root shows the headers of base/folder as "folder/x.h".
function(folder_headers target base folder)
  set(root ${PROJECT_BINARY_DIR}/include_roots/${target})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${base}/${folder} ${base}/${folder}/*.h)
  foreach(header IN LISTS headers)
    file(CREATE_LINK ${base}/${folder}/${header} ${root}/${folder}/${header} SYMBOLIC)
  endforeach()
  add_library(${target}_headers INTERFACE)
  target_include_directories(${target}_headers INTERFACE ${root})
endfunction()

# folder_library(target folder [STATIC|OBJECT] [PIC] [EXCLUDE_FROM_ALL]
#                [BASE base] [ENTRY file...] [LEAVE_OUT file...]): the library
# of base/folder (base: the repository's root), with its headers; ENTRY
# names programs' entry units, LEAVE_OUT units another library of this build
# stands in for: both stay out of it.
function(folder_library target folder)
  cmake_parse_arguments(F "OBJECT;PIC;EXCLUDE_FROM_ALL" "BASE" "ENTRY;LEAVE_OUT" ${ARGN})
  if(NOT F_BASE)
    set(F_BASE ${PROJECT_SOURCE_DIR})
  endif()
  folder_headers(${target} ${F_BASE} ${folder})
  file(GLOB sources CONFIGURE_DEPENDS ${F_BASE}/${folder}/*.cpp)
  foreach(unit IN LISTS F_ENTRY F_LEAVE_OUT)
    list(REMOVE_ITEM sources ${F_BASE}/${folder}/${unit})
  endforeach()
  set(kind STATIC)
  if(F_OBJECT)
    set(kind OBJECT)
  endif()
  set(exclude)
  if(F_EXCLUDE_FROM_ALL)
    set(exclude EXCLUDE_FROM_ALL)
  endif()
  add_library(${target} ${kind} ${exclude} ${sources})
  target_link_libraries(${target} PUBLIC ${target}_headers)
  # Position-independent and hidden: built once for the program and the
  # window module, which shows nothing but its entry. WebAssembly has no
  # modules of that kind.
  if(F_PIC AND NOT EMSCRIPTEN)
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON
      CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  endif()
endfunction()
