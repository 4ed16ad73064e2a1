// Sends the screen model to the terminal: after a clear everything, then only
// the cells that look different, with the shortest cursor moves and colour
// changes the terminal's own sequences allow. In a terminal larger than the
// screen, the screen stands in its middle with a black margin around it, as
// on a PC's monitor. It knows what the terminal
// shows, where its cursor is and which colours it has, and keeps them between
// updates; nothing else may write to the terminal behind its back (the bell
// goes through output_bytes). Output processing must not turn a line feed
// into CR LF (onlcr off): a line feed is one of its moves down.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/screen_model.h"
#include "platform/terminal/terminal_caps.h"
#include "platform/terminal/terminal_glyphs.h"

// Room for a whole screen in the dearest colours, so each update is one write.
inline constexpr size_t OUTPUT_BUFFER_SIZE = 64 * 1024;

// The terminal's colours (-1: its own default) and attributes.
struct TerminalPen {
  int fg, bg;
  bool bold, dim, reverse;
  bool operator==(const TerminalPen&) const = default;
};

enum class LineSet : uint8_t { off, on, unknown };
enum class CursorLook : uint8_t { unknown, hidden, normal, block };

struct TerminalOutput {
  const TerminalCaps* caps;
  const GlyphTable* glyphs;
  int fd;          // where the bytes go
  int rows, cols;  // the terminal's size
  int top, left;   // where the screen's top left cell stands in it
  char bytes[OUTPUT_BUFFER_SIZE];
  size_t length;
  // What the terminal shows.
  ScreenCell shown[SCREEN_ROWS][SCREEN_COLS];
  bool shown_valid;  // false: the next update clears and sends every cell
  TerminalPen pen;
  bool pen_known;
  LineSet line_set;
  int row, col;  // the terminal's cursor, -1 when not known
  CursorLook look;
};

void output_init(TerminalOutput& out, const TerminalCaps* caps, const GlyphTable* glyphs, int fd,
                 int rows, int cols);
// A new size places the screen anew: the next update sends it all.
void output_set_size(TerminalOutput& out, int rows, int cols);
// Nothing about the terminal is known any more: the next update starts afresh.
void output_forget(TerminalOutput& out);

// Takes the terminal's full screen (its own screen where it has one, the
// keypad in the mode the key decoder expects, no scrolling region, no mouse, focus or paste reports
// left on by an earlier program), then forgets.
void output_take_screen(TerminalOutput& out);
// The bytes that give the terminal back: attributes off, normal cursor, the
// shell's screen. Into buffer (cut to size), answering their length; written
// as they stand by a crash handler too.
size_t output_leaving_bytes(const TerminalCaps& caps, char* buffer, size_t size);
void output_leave_screen(TerminalOutput& out);

// Brings the terminal to show the model: cells, cursor place and look (and,
// after a clear, the margin).
void output_screen(TerminalOutput& out, const ScreenModel& m);

// For a notice in place of the screen: clear in the terminal's own colours,
// ASCII text at a place of the terminal (anything else shown as '?'), the
// cursor hidden.
void output_clear(TerminalOutput& out);
void output_text(TerminalOutput& out, int row, int col, const char* text);
void output_hide_cursor(TerminalOutput& out);

// Bytes that neither move the cursor nor change colours, such as the bell.
void output_bytes(TerminalOutput& out, const char* s);

// Writes what is buffered, all in one write unless the terminal takes less.
void output_flush(TerminalOutput& out);
