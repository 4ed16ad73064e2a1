# Puts the page together (cmake -P):
#   SOURCE               the page's own files (platform/web/page)
#   PAGE                 the folder to put it in
#   ICONS                the icons, separated by ;
#   PROGRAM              the program's script, its WebAssembly beside it
#   SINGLE_FILE_PROGRAM  the program's script with its WebAssembly inside
#   NODE                 Node.js, which makes the scripts as served
#                        (minify-script.cjs, with terser from NODE_PATH)
# The page's script (page.js) is its parts, page.js first, in one function.
# The scripts are served minified and the style without its comments: the
# sources are the place to read them.
# The service worker (sw.js) is made from its template with the list of the
# page's files, the hash of each, and a name for them all from their contents; memorilux.html is
# the whole page in one file, for opening from the disk.
file(MAKE_DIRECTORY ${PAGE})
cmake_path(REPLACE_EXTENSION PROGRAM LAST_ONLY .wasm OUTPUT_VARIABLE wasm)
set(script_parts page.js picture.js keys.js sound.js files.js record.js reader.js focus.js motion.js
                 fit.js phone_keyboard.js touch_keys.js)
set(script "'use strict';\n(() => {\n")
foreach(part IN LISTS script_parts)
  file(READ ${SOURCE}/${part} text)
  string(APPEND script "${text}\n")
endforeach()
string(APPEND script "})();\n")
# A script as served, from the file given into the file out.
function(minify_script given out)
  execute_process(COMMAND ${NODE} ${CMAKE_CURRENT_LIST_DIR}/minify-script.cjs ${given} ${out}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "Can't minify ${given}: the page's build needs Node.js and Debian's "
                        "node-terser in NODE_PATH (scripts/ensure-deps web)")
  endif()
endfunction()
function(drop_style_comments text out)
  string(REGEX REPLACE "/\\*[^*]*\\*+([^/*][^*]*\\*+)*/\n?" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
file(WRITE ${PAGE}/page.js.full "${script}")
minify_script(${PAGE}/page.js.full ${PAGE}/page.js)
file(REMOVE ${PAGE}/page.js.full)
file(READ ${PAGE}/page.js script)

set(files index.html manifest.webmanifest)
foreach(name IN LISTS files)
  configure_file(${SOURCE}/${name} ${PAGE}/${name} COPYONLY)
endforeach()
file(READ ${SOURCE}/page.css style)
drop_style_comments("${style}" style)
file(WRITE ${PAGE}/page.css "${style}")
list(APPEND files page.css)
list(PREPEND files page.js)
foreach(icon IN LISTS ICONS)
  cmake_path(GET icon FILENAME name)
  configure_file(${icon} ${PAGE}/${name} COPYONLY)
  list(APPEND files ${name})
endforeach()
minify_script(${PROGRAM} ${PAGE}/memorilux.js)
configure_file(${wasm} ${PAGE}/memorilux.wasm COPYONLY)
list(APPEND files memorilux.js memorilux.wasm)

set(hashes)
set(listed)
foreach(name IN LISTS files)
  file(SHA256 ${PAGE}/${name} hash)
  string(APPEND hashes ${hash})
  if(name STREQUAL "index.html")
    string(APPEND listed "['./', '${hash}'], ")
  endif()
  string(APPEND listed "['${name}', '${hash}'], ")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 PAGE_VERSION)
string(REGEX REPLACE ", $" "" PAGE_FILES "${listed}")
configure_file(${SOURCE}/sw.js.in ${PAGE}/sw.js.full @ONLY)
minify_script(${PAGE}/sw.js.full ${PAGE}/sw.js)
file(REMOVE ${PAGE}/sw.js.full)

# The single file: the style and the scripts inside the page, without the
# manifest and the icons that a page opened from the disk can't fetch.
file(READ ${SOURCE}/index.html page)
minify_script(${SINGLE_FILE_PROGRAM} ${PAGE}/memorilux.html.js)
file(READ ${PAGE}/memorilux.html.js program)
file(REMOVE ${PAGE}/memorilux.html.js)
foreach(text IN ITEMS "${script}" "${program}")
  string(FIND "${text}" "</script" closes)
  if(NOT closes EQUAL -1)
    message(FATAL_ERROR "A script holds </script: it can't go inside the page")
  endif()
endforeach()
foreach(line IN ITEMS [[<link rel="manifest" href="manifest.webmanifest">]]
                      [[<link rel="icon" href="memorilux.svg" type="image/svg+xml">]]
                      [[<link rel="apple-touch-icon" href="memorilux-home-192.png">]])
  string(REPLACE "${line}\n" "" page "${page}")
endforeach()
string(REPLACE [[<link rel="stylesheet" href="page.css">]] "<style>\n${style}</style>" page "${page}")
string(REPLACE [[<script src="page.js"></script>]] "<script>\n${script}</script>" page "${page}")
string(REPLACE [[<script src="memorilux.js" async></script>]] "<script>\n${program}</script>" page
       "${page}")
file(WRITE ${PAGE}/memorilux.html "${page}")
