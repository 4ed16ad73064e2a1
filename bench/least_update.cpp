#include "bench/least_update.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Bytes of the escape sequences this baseline may use.
constexpr size_t CSI_LENGTH = 2;            // ESC [
constexpr size_t CURSOR_TOGGLE_LENGTH = 6;  // ESC [ ? 2 5 h or l
constexpr size_t CURSOR_STYLE_LENGTH = 5;   // ESC [ N SP q
constexpr size_t ERASE_LINE_LENGTH = 3;     // ESC [ K

struct Cursor {
  int row, col;
  bool wrap_pending;  // the last column was just written: the next character lands on the next row
};

size_t digits(int n) {
  size_t d = 1;
  while (n >= 10) n /= 10, ++d;
  return d;
}

// A sequence with one count that may be left out when it is 1: ESC [ n X.
size_t counted(int n) {
  return CSI_LENGTH + 1 + (n > 1 ? digits(n) : 0);
}

size_t move_cost(const Cursor& from, int row, int col) {
  if (from.row == row && from.col == col && !from.wrap_pending) return 0;
  if (from.wrap_pending && row == from.row + 1 && col == 0) return 0;  // the next write wraps there
  // Absolute: ESC [ H, ESC [ r H, ESC [ r ; c H.
  size_t best = row == 0 && col == 0 ? CSI_LENGTH + 1
                : col == 0           ? CSI_LENGTH + digits(row + 1) + 1
                                     : CSI_LENGTH + digits(row + 1) + 1 + digits(col + 1) + 1;
  size_t vertical = row == from.row ? 0 : counted(std::abs(row - from.row));
  size_t horizontal = col == from.col ? 0
                      : col == 0      ? 1  // carriage return
                                      : std::min(counted(std::abs(col - from.col)),
                                                 CSI_LENGTH + digits(col + 1) + 1);  // ESC [ c G
  if (row == from.row + 1 && col == 0) vertical = 1, horizontal = 1;            // CR LF
  return std::min(best, vertical + horizontal);
}

size_t colour_length(int colour, bool background) {
  if (colour == VT_DEFAULT_COLOUR) return 2;   // 39 / 49
  if (colour < 8) return 2;                    // 3N / 4N
  if (colour < 16) return background ? 3 : 2;  // 10N / 9N
  return 5 + digits(colour);                   // 38;5;N
}

// Parameters to go from pen a to pen b: their total length and their count.
void pen_change(const VtPen& a, const VtPen& b, size_t& length, int& count) {
  length = 0, count = 0;
  if (a.fg != b.fg) length += colour_length(b.fg, false), ++count;
  if (a.bg != b.bg) length += colour_length(b.bg, true), ++count;
  // On: 1, 3, 4, 5, 7; off: 22, 23, 24, 25, 27. (libvterm keeps no dim.)
  static constexpr uint8_t FLAGS[] = {VT_BOLD, VT_ITALIC, VT_UNDERLINE, VT_BLINK, VT_REVERSE};
  for (uint8_t f : FLAGS) {
    bool was = a.flags & f, will = b.flags & f;
    if (was != will) length += will ? 1 : 2, ++count;
  }
}

size_t sgr_cost(const VtPen& from, const VtPen& to) {
  if (from == to) return 0;
  size_t length;
  int count;
  pen_change(from, to, length, count);
  size_t step = CSI_LENGTH + length + (count - 1) + 1;
  pen_change(VtPen{}, to, length, count);  // or reset first: ESC [ 0 ; ... m
  size_t reset = count == 0 ? CSI_LENGTH + 1 : CSI_LENGTH + 2 + length + (count - 1) + 1;
  return std::min(step, reset);
}

int shown_background(const VtPen& p) {
  return p.flags & VT_REVERSE ? p.fg : p.bg;
}

bool is_blank(const VtCell& c) {
  return c.ch == U' ' && !(c.pen.flags & VT_UNDERLINE);
}

// The pen to write a cell with: for a blank, any pen that shows its background will do.
VtPen pen_for(const VtPen& current, const VtCell& cell) {
  if (is_blank(cell) && !(current.flags & VT_UNDERLINE) &&
      shown_background(current) == shown_background(cell.pen))
    return current;
  return cell.pen;
}

// The pen to erase with: erasing paints the pen's background, whatever its flags.
VtPen erase_pen(const VtPen& current, int background) {
  if (current.bg == background && !(current.flags & VT_REVERSE)) return current;
  VtPen p = current;
  p.bg = background;
  p.flags &= static_cast<uint8_t>(~VT_REVERSE);
  return p;
}

struct Plan {
  int cols;
  Cursor cursor;
  VtPen pen;
  size_t bytes = 0;
};

void write_cell(Plan& plan, const VtCell& cell) {
  VtPen pen = pen_for(plan.pen, cell);
  plan.bytes += sgr_cost(plan.pen, pen) + vt_utf8_length(cell.ch);
  plan.pen = pen;
  if (plan.cursor.col == plan.cols - 1) {
    plan.cursor.wrap_pending = true;
  } else {
    ++plan.cursor.col;
    plan.cursor.wrap_pending = false;
  }
}

void update_row(Plan& plan, const VtScreen& before, const VtScreen& after, int row) {
  const int cols = after.cols;
  std::vector<bool> changed(static_cast<size_t>(cols));
  int last = -1;
  for (int c = 0; c < cols; ++c) {
    changed[c] = !vt_cells_look_same(vt_cell(before, row, c), vt_cell(after, row, c));
    if (changed[c]) last = c;
  }
  const VtCell* cells = vt_row(after, row);
  int c = 0;
  while (c <= last) {
    if (!changed[c]) {
      ++c;
      continue;
    }
    // Get there: by a move, or by writing again the unchanged cells in between.
    if (plan.cursor.row == row && !plan.cursor.wrap_pending && plan.cursor.col < c) {
      Plan bridge = plan;
      for (int g = plan.cursor.col; g < c; ++g) write_cell(bridge, cells[g]);
      size_t moved =
          move_cost(plan.cursor, row, c) + sgr_cost(plan.pen, pen_for(plan.pen, cells[c]));
      size_t bridged =
          bridge.bytes - plan.bytes + sgr_cost(bridge.pen, pen_for(bridge.pen, cells[c]));
      if (bridged < moved) plan = bridge;
    }
    plan.bytes += move_cost(plan.cursor, row, c);
    plan.cursor = Cursor{row, c, false};
    // A run of changed blanks of one background may be erased instead of written.
    if (is_blank(cells[c])) {
      int bg = shown_background(cells[c].pen);
      int end = c;
      while (end + 1 <= last && changed[end + 1] && is_blank(cells[end + 1]) &&
             shown_background(cells[end + 1].pen) == bg)
        ++end;
      int k = end - c + 1;
      bool rest_blank = true;  // everything to the end of the row may be erased
      for (int r = c; r < cols && rest_blank; ++r)
        rest_blank = is_blank(cells[r]) && shown_background(cells[r].pen) == bg;
      int next = end + 1;
      while (next <= last && !changed[next]) ++next;
      bool more = next <= last;
      VtPen eraser = erase_pen(plan.pen, bg);
      size_t erase_pen_cost = sgr_cost(plan.pen, eraser);
      size_t erase = erase_pen_cost + (rest_blank ? ERASE_LINE_LENGTH : counted(k)) +
                     (more ? move_cost(Cursor{row, c, false}, row, next) : 0);
      Plan written = plan;
      for (int g = c; g <= end; ++g) write_cell(written, cells[g]);
      size_t write = written.bytes - plan.bytes + (more ? move_cost(written.cursor, row, next) : 0);
      if (erase < write) {
        plan.bytes += erase_pen_cost + (rest_blank ? ERASE_LINE_LENGTH : counted(k));
        plan.pen = eraser;
        if (rest_blank) return;
        c = end + 1;
        continue;
      }
      plan = written;
      c = end + 1;
      continue;
    }
    write_cell(plan, cells[c]);
    ++c;
  }
}

}  // namespace

LeastUpdate least_update(const VtScreen& before, bool wrap_pending, const VtScreen& after) {
  LeastUpdate result{0, 0};
  for (int r = 0; r < after.rows; ++r)
    for (int c = 0; c < after.cols; ++c)
      if (!vt_cells_look_same(vt_cell(before, r, c), vt_cell(after, r, c))) ++result.changed_cells;
  Plan plan;
  plan.cols = after.cols;
  plan.cursor = Cursor{before.row, before.col, wrap_pending};
  plan.pen = before.pen;
  if (before.cursor_visible != after.cursor_visible) plan.bytes += CURSOR_TOGGLE_LENGTH;
  if (before.cursor_style != after.cursor_style) plan.bytes += CURSOR_STYLE_LENGTH;
  for (int r = 0; r < after.rows; ++r) update_row(plan, before, after, r);
  if (after.cursor_visible) plan.bytes += move_cost(plan.cursor, after.row, after.col);
  result.bytes = plan.bytes;
  return result;
}
