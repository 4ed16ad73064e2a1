# Puts the page together (cmake -P):
#   SOURCE               the page's own files (platform/web/page)
#   PAGE                 the folder to put it in
#   ICONS                the icons, separated by ;
#   PROGRAM              the program's script, its WebAssembly beside it
#   SINGLE_FILE_PROGRAM  the program's script with its WebAssembly inside
# The page's script (page.js) is its parts, page.js first, in one function,
# and the scripts and the style go without their comments (a twentieth of the
# page's transfer): the sources are the place to read them.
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
# A comment after code on its line follows two spaces, as clang-format sets it.
function(drop_comment_lines text out)
  string(REGEX REPLACE "(^|\n)[ ]*//[^\n]*" "" text "${text}")
  string(REGEX REPLACE "  // [^\n]*" "" text "${text}")
  string(REGEX REPLACE "^\n" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
function(drop_style_comments text out)
  string(REGEX REPLACE "/\\*[^*]*\\*+([^/*][^*]*\\*+)*/\n?" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
drop_comment_lines("${script}" script)
file(WRITE ${PAGE}/page.js "${script}")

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
configure_file(${PROGRAM} ${PAGE}/memorilux.js COPYONLY)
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
file(READ ${PAGE}/sw.js.full worker)
file(REMOVE ${PAGE}/sw.js.full)
drop_comment_lines("${worker}" worker)
file(WRITE ${PAGE}/sw.js "${worker}")

# The single file: the style and the scripts inside the page, without the
# manifest and the icons that a page opened from the disk can't fetch.
file(READ ${SOURCE}/index.html page)
file(READ ${SINGLE_FILE_PROGRAM} program)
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
