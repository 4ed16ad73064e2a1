// The page's device: the screen model drawn as the VGA's text mode on the
// page's canvas, keys from the page's key events and its text field, tones
// through the browser's audio, waits that the page's events and timers end.
//
// The program's waits suspend it (emscripten's ASYNCIFY) on a promise of the
// page's script (page/page.js) that the next key event, a change of the
// page's visibility or a timer settles: there is no polling loop. While the
// program waits, the page calls only what never waits: the functions that
// hand over its key events and the readers for tests.
#pragma once

// Opens the device on the program's screen model and installs it.
void web_device_open();

// The program is over: the page keeps its last screen and shows the
// session's summary line (UTF-8; empty when there is none) under it.
void web_device_close(const char* summary);
