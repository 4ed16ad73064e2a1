// The real program in its window on an X server (a private Xvfb), for
// end-to-end tests that look at the process rather than the pixels: started
// with neither standard input nor output a terminal and its standard error
// in a file, its window found by its class, keys sent with xdotool, closed
// as a window manager closes a window, and its end waited for.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

struct WindowProgram {
  pid_t pid = -1;
  std::string display;  // ":N"
  std::string window;   // the X window's id, once found
};

// A variable of the program's environment: set to value, or unset when null.
struct EnvironmentChange {
  const char* name;
  const char* value;
};

// Starts the program under test with args, in the working directory, on
// display (WAYLAND_DISPLAY unset), with the changes made to its environment
// and its standard error written to errors_file. Under LeakSanitizer the
// desktop libraries' own leaks are not counted.
bool window_program_start(WindowProgram& p, const std::string& display,
                          const std::vector<std::string>& args,
                          const std::vector<EnvironmentChange>& environment,
                          const std::string& errors_file);
// Waits for the program's window to be on the display; false after timeout.
bool window_program_find_window(
    WindowProgram& p, std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
// xdotool key names ("z", "S s", "Return"), sent to the window.
void window_program_keys(const WindowProgram& p, const std::string& names);
// The desktop's close button: WM_DELETE_WINDOW, as a window manager sends it.
void window_program_close(const WindowProgram& p);
// How long a closed program may go on before the button is pressed again,
// as a person would: on two starved cores Xvfb was seen to deliver neither
// a key nor the close sent to a window in one second, while one sent later
// ended it at once.
inline constexpr std::chrono::milliseconds WINDOW_CLOSE_AGAIN{2000};
// Closes the window and waits for the program to end, closing it again
// every WINDOW_CLOSE_AGAIN: its wait status, or -1 after timeout.
int window_program_close_and_wait(WindowProgram& p, std::chrono::milliseconds timeout);
// Waits for the program to end: its wait status, or -1 after timeout.
int window_program_wait(WindowProgram& p, std::chrono::milliseconds timeout);
// Ends a program still running, for good, and reaps it.
void window_program_stop(WindowProgram& p);
