// Makes a script of the page as it is served (cmake/make-page.cmake):
//   node minify-script.cjs IN OUT
// with Debian's terser (node-terser, found through NODE_PATH): without its
// comments and blanks, its names shortened and what nothing reaches left
// out, a third of the page's scripts' transfer. Names at the top level are
// shortened too: the page's own script is one function, the service
// worker's is alone, and the program's (emscripten's) shares with the page
// only Module, which page.js sets before it and which is kept.
'use strict';
const fs = require('fs');
const {minify} = require('terser');

const [input, output] = process.argv.slice(2);
const OPTIONS = {ecma: 2020, toplevel: true, mangle: {reserved: ['Module']}, compress: {passes: 2}};

minify(fs.readFileSync(input, 'utf8'), OPTIONS).then(result => {
  fs.writeFileSync(output, result.code + '\n');
}, error => {
  console.error(`${input}: ${error.message} (line ${error.line})`);
  process.exit(1);
});
