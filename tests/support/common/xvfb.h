// A private X server (Xvfb) for what needs a display of its own: the
// window's end-to-end tests, kitty's, the window's benchmark. The server
// picks a free display number itself, counts as started only once a client
// (xdotool) gets an answer from it, and is ended and reaped by its starter.
#pragma once

#include <sys/types.h>

#include <string>

struct Xvfb {
  pid_t pid = -1;       // the server, a child of this process
  std::string display;  // ":N"
};

// Starts a server with one screen of width x height pixels in 24-bit colour,
// its output in the file log ("" for none). False when no server answered,
// after a few tries.
bool xvfb_start(Xvfb& x, int width, int height, const std::string& log = "");
// Ends the server, politely and then for good, and waits for its end.
void xvfb_stop(Xvfb& x);
