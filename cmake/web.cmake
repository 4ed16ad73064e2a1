# The page: the game, its toolkit and the platform's face in WebAssembly,
# with the kit, the window's pure parts and the page's device (platform/web),
# put together with the page's files (platform/web/page) in one folder that
# any static server can serve. Built with emscripten's toolchain (make web).

set(MEMORILUX_PAGE_DIR ${CMAKE_BINARY_DIR}/page CACHE PATH "The folder the page is put together in")

# The page's device, with the units of the face's files and record files
# that the page has its own way of keeping.
folder_library(platform_web platform/web)
target_link_libraries(platform_web PUBLIC ${PAGE_DEVICE_LINKS})
# The page is fetched before it plays: the whole program is built for size,
# and optimised at its link as one (LTO), without C++ exceptions (none is
# thrown: a failure is a result), so without their support in the program
# and its script.
set(PAGE_SIZE_OPTIONS -Oz -flto -fno-exceptions)
foreach(library app toolkit platform platform_kit platform_vga platform_web_pure platform_web)
  target_compile_options(${library} PRIVATE ${PAGE_SIZE_OPTIONS})
endforeach()

# The program's waits suspend it on the page's promises (ASYNCIFY). What the
# page calls in the program is marked where it is defined (EMSCRIPTEN_KEEPALIVE),
# and emscripten exports those and main alone. Files are
# the page's own, so emscripten's file system stays out; the memory is fixed,
# so the page's views of it stay valid.
# ASYNCIFY makes every function that may reach a wait, an indirect call
# included, able to suspend, at a cost in size; those of
# asyncify-never-suspends.json make indirect calls that never wait, so
# neither they nor their callers pay it: the screen's reader's tests of a
# cell; the C library's formatting and writing (no stream of the page's
# writes through a wait: its files are read, its records kept by the page)
# and closing (the page's files close at once); the reading of a record,
# which the page answers at once, and the history's report, which the page
# calls while the program waits.
# The browsers' own UTF-8 decoder, no errno from the page's script, a
# second pass of binaryen's -Oz and emscripten's small allocator (emmalloc,
# whose heap its constructor sets up: page.js calls nothing in the program
# before it has started) save the rest.
set(PAGE_LINK_OPTIONS
    ${PAGE_SIZE_OPTIONS} -sTEXTDECODER=2 -sSUPPORT_ERRNO=0 -sBINARYEN_EXTRA_PASSES=-Oz -sMALLOC=emmalloc
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=16384
    -sASYNCIFY_REMOVE=@${PROJECT_SOURCE_DIR}/cmake/asyncify-never-suspends.json -sFILESYSTEM=0 -sENVIRONMENT=web
    -sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,lengthBytesUTF8,addRunDependency,removeRunDependency
    -sINITIAL_MEMORY=16777216 -sALLOW_MEMORY_GROWTH=0)

add_executable(memorilux app/web_main.cpp)
target_link_libraries(memorilux PRIVATE app platform_web)
target_compile_options(memorilux PRIVATE ${PAGE_SIZE_OPTIONS})
target_link_options(memorilux PRIVATE ${PAGE_LINK_OPTIONS})

# The same program in one file, its WebAssembly inside its script, for the
# page that opens from the disk (file://), where a browser fetches nothing.
add_executable(memorilux_single_file app/web_main.cpp)
target_link_libraries(memorilux_single_file PRIVATE app platform_web)
target_compile_options(memorilux_single_file PRIVATE ${PAGE_SIZE_OPTIONS})
target_link_options(memorilux_single_file PRIVATE ${PAGE_LINK_OPTIONS} -sSINGLE_FILE)
set_property(TARGET memorilux memorilux_single_file APPEND PROPERTY LINK_DEPENDS
             ${PROJECT_SOURCE_DIR}/cmake/asyncify-never-suspends.json)

# The page's folder: its files, the icons, the program, and a service worker
# that keeps them all for the page to open offline, named by their contents.
# Node.js (emscripten's own) makes the scripts as served.
find_program(PAGE_NODE NAMES node nodejs REQUIRED)
set(PAGE_SOURCE ${PROJECT_SOURCE_DIR}/platform/web/page)
file(GLOB PAGE_FILES CONFIGURE_DEPENDS ${PAGE_SOURCE}/*)
set(PAGE_ICONS ${PROJECT_SOURCE_DIR}/data/icons/memorilux-home-192.png
    ${PROJECT_SOURCE_DIR}/data/icons/memorilux-home-512.png ${PROJECT_SOURCE_DIR}/data/icons/memorilux.svg)
add_custom_command(
  OUTPUT ${MEMORILUX_PAGE_DIR}/index.html ${MEMORILUX_PAGE_DIR}/memorilux.html
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PAGE_SOURCE} -DPAGE=${MEMORILUX_PAGE_DIR}
          "-DICONS=${PAGE_ICONS}" -DPROGRAM=$<TARGET_FILE:memorilux>
          -DSINGLE_FILE_PROGRAM=$<TARGET_FILE:memorilux_single_file> -DNODE=${PAGE_NODE}
          -P ${PROJECT_SOURCE_DIR}/cmake/make-page.cmake
  DEPENDS memorilux memorilux_single_file ${PAGE_FILES} ${PAGE_ICONS}
          ${PROJECT_SOURCE_DIR}/cmake/make-page.cmake ${PROJECT_SOURCE_DIR}/cmake/minify-script.cjs
  COMMENT "Putting the page together in ${MEMORILUX_PAGE_DIR}"
  VERBATIM)
add_custom_target(page ALL DEPENDS ${MEMORILUX_PAGE_DIR}/index.html)
