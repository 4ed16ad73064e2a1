#include "platform/web/pure/screen_meaning.h"

#include <algorithm>
#include <cstdint>

#include "platform/colours.h"
#include "platform/cp437.h"

namespace {

// The bands of the screen.
constexpr int BAR_FRAME_TOP = 1, BAR_ROW = 2, BAR_FRAME_BOTTOM = 3;
constexpr int WORK_TOP = 4, WORK_BOTTOM = 21;
constexpr int MESSAGE_FIRST = 22, MESSAGE_SECOND = 23;
constexpr int LAST_COLUMN = SCREEN_COLS - 1;
// The line editor's rule between its key help and its two indicators.
constexpr int EDITOR_RULE_COLUMN = 70;

// Code page 437's frame pieces, and those a box is found by.
constexpr uint8_t FRAME_FIRST = 0xB3, FRAME_LAST = 0xDA;
constexpr uint8_t SINGLE_VERTICAL = 0xB3, DOUBLE_VERTICAL = 0xBA;
constexpr uint8_t SINGLE_TOP_LEFT = 0xDA, DOUBLE_TOP_LEFT = 0xC9;
constexpr uint8_t SINGLE_BOTTOM_LEFT = 0xC0, DOUBLE_BOTTOM_LEFT = 0xC8;
constexpr uint8_t DOUBLE_TOP_RIGHT = 0xBB;
// The rows of arrows a list that scrolls shows for the items above and below.
constexpr uint8_t MARKER_UP = 24, MARKER_DOWN = 25;
constexpr uint8_t NO_BREAK_SPACE = 0xFF;

// A menu item not selected: grey on black, its hotkey letter bright green.
// The selected item stands on light grey.
constexpr uint8_t ITEM_ATTR = make_attr(BLACK, LIGHT_GREY);
constexpr uint8_t ITEM_HOTKEY_ATTR = make_attr(BLACK, LIGHT_GREEN);
constexpr int SELECTED_BACKGROUND = LIGHT_GREY;
// The fields of the chooser and the line editor stand on red.
constexpr int FIELD_BACKGROUND = RED;
// Column headings and the label of a total: green on black.
constexpr uint8_t HEADING_ATTR = make_attr(BLACK, GREEN);

// Blanks that part a row's columns; fewer part words.
constexpr int COLUMN_GAP = 3;
// Blanks that part the headings of a table.
constexpr int HEADING_GAP = 2;

// What the second message line says under the prompts that wait on black.
struct Instruction {
  const char* text;
  ScreenKind kind;
};
constexpr Instruction INSTRUCTIONS[] = {
    {"ENTER, s: Sí. ESC, n: No", ScreenKind::question},
    {"Pulsa una tecla para continuar:", ScreenKind::help_page},
    {"Espera un momento, por favor.", ScreenKind::wait},
};

// The document's title: the program, and the screen's part of it.
constexpr const char* PROGRAM_NAME = "Memorilux";
constexpr const char* TITLE_SEPARATOR = " — ";
constexpr const char* MAIN_MENU_SECTION = "Menú principal";
constexpr const char* GAME_SECTION = "Juego";
constexpr const char* RESULTS_SECTION = "Resultados";

// Words the announcements add: "3 de 4", a field left empty.
constexpr const char* ITEM_OF = " de ";
constexpr const char* EMPTY_FIELD = "vacío";
constexpr const char* VALUE_SEPARATOR = ", ";

struct Box {
  int top, left, bottom, right;  // the inside, inclusive
};
constexpr Box WORK_AREA = {WORK_TOP, 0, WORK_BOTTOM, LAST_COLUMN};

// A run of cells on one row, inclusive.
struct Span {
  int row, left, right;
};
constexpr Span BAR_ITEMS = {BAR_ROW, 1, LAST_COLUMN - 1};

struct Rows {
  int top, bottom;
};
constexpr Rows WORK_ROWS = {WORK_TOP, WORK_BOTTOM};

const ScreenCell& at(const ScreenModel& m, int row, int col) {
  return m.cells[row][col];
}

bool is_frame(uint8_t ch) {
  return ch >= FRAME_FIRST && ch <= FRAME_LAST;
}
bool is_vertical(uint8_t ch) {
  return ch == SINGLE_VERTICAL || ch == DOUBLE_VERTICAL;
}
bool is_blank(uint8_t ch) {
  return ch == ' ' || ch == 0 || ch == NO_BREAK_SPACE;
}
// A cell a reader skips: a blank, a piece of a frame, a list's arrow.
bool shows_nothing(uint8_t ch) {
  return is_blank(ch) || is_frame(ch) || ch == MARKER_UP || ch == MARKER_DOWN;
}
bool is_item_attr(uint8_t attr) {
  return attr == ITEM_ATTR || attr == ITEM_HOTKEY_ATTR;
}
bool is_selected_attr(uint8_t attr) {
  return attr_background(attr) == SELECTED_BACKGROUND;
}
bool is_field_attr(uint8_t attr) {
  return attr_background(attr) == FIELD_BACKGROUND;
}

void append_utf8(std::string& out, uint8_t ch) {
  char bytes[3];
  out.append(bytes, static_cast<size_t>(cp437_to_utf8(ch, bytes)));
}

// The words of a span as a reader takes them: frame pieces as blanks, a
// blank or two as one, a wider gap (between columns) as a comma, which
// *columns notes.
std::string span_text(const ScreenModel& m, Span s, bool* columns = nullptr) {
  std::string out;
  int gap = 0;
  for (int c = s.left; c <= s.right; ++c) {
    uint8_t ch = at(m, s.row, c).ch;
    if (shows_nothing(ch)) {
      ++gap;
      continue;
    }
    if (!out.empty() && gap > 0) {
      bool punctuated = out.back() == ',' || out.back() == ':';
      if (gap >= COLUMN_GAP && !punctuated) {
        out += VALUE_SEPARATOR;
        if (columns) *columns = true;
      } else {
        out += ' ';
      }
    }
    gap = 0;
    append_utf8(out, ch);
  }
  return out;
}

bool row_is_blank(const ScreenModel& m, int row, int left, int right) {
  for (int c = left; c <= right; ++c)
    if (!shows_nothing(at(m, row, c).ch)) return false;
  return true;
}

bool box_is_blank(const ScreenModel& m, Box b) {
  for (int r = b.top; r <= b.bottom; ++r)
    if (!row_is_blank(m, r, b.left, b.right)) return false;
  return true;
}

// A line of hyphens or equals signs under headings.
bool is_rule(const std::string& line) {
  return line.find_first_not_of("-=_, ") == std::string::npos;
}

// Lines of text into paragraphs: lines that follow one another join into
// one, a blank line ends it, and a line in columns stands alone.
struct Prose {
  std::vector<std::string> paragraphs;
  bool open = false;  // the last paragraph takes the next line
};

void prose_add(Prose& p, const std::string& line, bool columns) {
  if (line.empty() || is_rule(line)) {
    p.open = false;
    return;
  }
  if (p.open && !columns) {
    p.paragraphs.back() += ' ';
    p.paragraphs.back() += line;
    return;
  }
  p.paragraphs.push_back(line);
  p.open = !columns;
}

// The text of a box by paragraphs, leaving out the rows from skip_top to
// skip_bottom and the cells of `field`.
std::vector<std::string> box_prose(const ScreenModel& m, Box b, int skip_top = -1,
                                   int skip_bottom = -1, Span field = {-1, 0, -1}) {
  Prose p;
  for (int r = b.top; r <= b.bottom; ++r) {
    if (r >= skip_top && r <= skip_bottom) {
      p.open = false;
      continue;
    }
    bool columns = false;
    std::string line;
    if (r == field.row) {
      std::string before = span_text(m, {r, b.left, field.left - 1}, &columns);
      std::string after = span_text(m, {r, field.right + 1, b.right}, &columns);
      line = before.empty() || after.empty() ? before + after : before + ' ' + after;
    } else {
      line = span_text(m, {r, b.left, b.right}, &columns);
    }
    prose_add(p, line, columns);
  }
  return p.paragraphs;
}

// The innermost frame around a cell, by its left border and that border's
// corners; the work area when no frame is around it.
Box box_around(const ScreenModel& m, int row, int col) {
  int left = col - 1;
  while (left >= 0 && !is_vertical(at(m, row, left).ch)) --left;
  int right = col + 1;
  while (right <= LAST_COLUMN && !is_vertical(at(m, row, right).ch)) ++right;
  if (left < 0 || right > LAST_COLUMN) return WORK_AREA;
  int top = row - 1;
  while (top >= 0 && is_vertical(at(m, top, left).ch)) --top;
  int bottom = row + 1;
  while (bottom < SCREEN_ROWS && is_vertical(at(m, bottom, left).ch)) ++bottom;
  if (top < 0 || bottom >= SCREEN_ROWS) return WORK_AREA;
  uint8_t corner = at(m, top, left).ch, foot = at(m, bottom, left).ch;
  if ((corner != SINGLE_TOP_LEFT && corner != DOUBLE_TOP_LEFT) ||
      (foot != SINGLE_BOTTOM_LEFT && foot != DOUBLE_BOTTOM_LEFT))
    return WORK_AREA;
  return {top + 1, left + 1, bottom - 1, right - 1};
}

// The first cell of the rows from top to bottom whose attribute passes,
// and the run of such cells from it.
template <typename Test>
bool find_run(const ScreenModel& m, int top, int bottom, Test test, Span* run) {
  for (int r = top; r <= bottom; ++r)
    for (int c = 0; c <= LAST_COLUMN; ++c) {
      if (!test(at(m, r, c).attr)) continue;
      int end = c;
      while (end < LAST_COLUMN && test(at(m, r, end + 1).attr)) ++end;
      *run = {r, c, end};
      return true;
    }
  return false;
}

int run_end(const ScreenModel& m, int row, int col, bool (*test)(uint8_t)) {
  while (col < LAST_COLUMN && test(at(m, row, col + 1).attr)) ++col;
  return col;
}

bool has_words(const ScreenModel& m, Span s) {
  return !row_is_blank(m, s.row, s.left, s.right);
}

// --- Menus ---

// A bar: its items are the runs of item colours on its row.
void read_bar(const ScreenModel& m, Span bar, ScreenMeaning& s) {
  for (int c = bar.left; c <= bar.right; ++c) {
    uint8_t attr = at(m, bar.row, c).attr;
    bool selected = is_selected_attr(attr);
    if (!selected && !is_item_attr(attr)) continue;
    int end = run_end(m, bar.row, c, selected ? is_selected_attr : is_item_attr);
    if (selected) s.selected = static_cast<int>(s.items.size());
    s.items.push_back(span_text(m, {bar.row, c, end}));
    c = end;
  }
}

// The item of a list on a row, at the list's column: the run of item
// colours from there, beginning with the blank every item begins with, and
// not a line of text that goes on through that column.
bool list_item_at(const ScreenModel& m, int row, int left, Span* item) {
  const ScreenCell& first = at(m, row, left);
  if (first.attr != ITEM_ATTR || !is_blank(first.ch)) return false;
  if (left > 0 && !shows_nothing(at(m, row, left - 1).ch)) return false;
  *item = {row, left, run_end(m, row, left, is_item_attr)};
  return has_words(m, *item);
}

bool is_marker_row(const ScreenModel& m, int row, int left) {
  uint8_t ch = at(m, row, left).ch;
  return ch == MARKER_UP || ch == MARKER_DOWN;
}

// An item's text, and what stands beside it up to a frame: the options'
// values.
std::string item_text(const ScreenModel& m, Span item) {
  std::string text = span_text(m, item);
  int right = item.right + 1;
  while (right <= LAST_COLUMN && !is_frame(at(m, item.row, right).ch)) ++right;
  std::string beside = span_text(m, {item.row, item.right + 1, right - 1});
  if (!beside.empty()) text += VALUE_SEPARATOR + beside;
  return text;
}

// A list around its selected item: the items above and below it at the
// same column, within the rows given. Returns the rows it covers.
Rows read_list(const ScreenModel& m, Span selected, Rows within, ScreenMeaning& s) {
  int top = selected.row, bottom = selected.row;
  Span item;
  while (top - 1 >= within.top && list_item_at(m, top - 1, selected.left, &item)) --top;
  while (bottom + 1 <= within.bottom && list_item_at(m, bottom + 1, selected.left, &item)) ++bottom;
  s.all_items_shown = !(top - 1 >= within.top && is_marker_row(m, top - 1, selected.left)) &&
                      !(bottom + 1 <= within.bottom && is_marker_row(m, bottom + 1, selected.left));
  for (int r = top; r <= bottom; ++r) {
    if (r == selected.row) {
      s.selected = static_cast<int>(s.items.size());
      s.items.push_back(item_text(m, selected));
    } else {
      list_item_at(m, r, selected.left, &item);
      s.items.push_back(item_text(m, item));
    }
  }
  return {top, bottom};
}

// The selected item of the list that is choosing. A list that opened
// another keeps its own item selected; the one choosing is the one the
// cursor, hidden, was left in by its drawing, else the last one down.
bool find_active_list(const ScreenModel& m, Span* selected) {
  bool found = false;
  Span run;
  for (int r = WORK_TOP; r <= WORK_BOTTOM; ++r) {
    if (!find_run(m, r, r, is_selected_attr, &run)) continue;
    *selected = run;
    found = true;
    ScreenMeaning list;
    Rows rows = read_list(m, run, WORK_ROWS, list);
    if (m.cursor_row >= rows.top && m.cursor_row <= rows.bottom) return true;
    r = rows.bottom;
  }
  return found;
}

// --- The results table ---

bool is_heading_cell(const ScreenCell& cell) {
  return shows_nothing(cell.ch) || cell.attr == HEADING_ATTR;
}

// A row of green headings, two at least: where each begins.
bool heading_starts(const ScreenModel& m, int row, Box b, std::vector<int>* starts) {
  starts->clear();
  int gap = HEADING_GAP;
  for (int c = b.left; c <= b.right; ++c) {
    const ScreenCell& cell = at(m, row, c);
    if (!is_heading_cell(cell)) return false;
    if (shows_nothing(cell.ch)) {
      ++gap;
      continue;
    }
    if (gap >= HEADING_GAP) starts->push_back(c);
    gap = 0;
  }
  return starts->size() >= 2;
}

// The table inside the game's frame: a caption, a row of headings, a row of
// cells under them for each line until a blank one, then the total.
bool read_results(const ScreenModel& m, Box b, ResultsTable* t) {
  std::vector<int> starts;
  int heading = b.top;
  while (heading <= b.bottom && !heading_starts(m, heading, b, &starts)) ++heading;
  if (heading > b.bottom) return false;
  auto column_span = [&](int row, std::size_t i) {
    int left = i == 0 ? b.left : starts[i];
    int right = i + 1 < starts.size() ? starts[i + 1] - 1 : b.right;
    return Span{row, left, right};
  };
  *t = ResultsTable{};
  for (int r = heading - 1; r >= b.top; --r)
    if (!row_is_blank(m, r, b.left, b.right)) {
      t->caption = span_text(m, {r, b.left, b.right});
      break;
    }
  for (std::size_t i = 0; i < starts.size(); ++i)
    t->headers.push_back(span_text(m, column_span(heading, i)));
  int r = heading + 1;
  while (r <= b.bottom && row_is_blank(m, r, b.left, b.right)) ++r;
  for (; r <= b.bottom && !row_is_blank(m, r, b.left, b.right); ++r) {
    std::vector<std::string> cells;
    for (std::size_t i = 0; i < starts.size(); ++i)
      cells.push_back(span_text(m, column_span(r, i)));
    t->rows.push_back(cells);
  }
  while (r <= b.bottom && row_is_blank(m, r, b.left, b.right)) ++r;
  if (r > b.bottom) return true;
  // The total: its label in the headings' green, its value in another colour.
  for (int c = b.left; c <= b.right; ++c) {
    const ScreenCell& cell = at(m, r, c);
    if (shows_nothing(cell.ch)) continue;
    int end = c;
    bool label = cell.attr == HEADING_ATTR;
    while (end < b.right && (at(m, r, end + 1).attr == HEADING_ATTR) == label) ++end;
    (label ? t->total_label : t->total) = span_text(m, {r, c, end});
    c = end;
  }
  return true;
}

// --- Where the screen is ---

bool is_game_frame(const ScreenModel& m) {
  return at(m, BAR_FRAME_TOP, 0).ch == SINGLE_TOP_LEFT &&
         at(m, BAR_FRAME_BOTTOM, 0).ch == SINGLE_VERTICAL &&
         at(m, WORK_BOTTOM, 0).ch == SINGLE_BOTTOM_LEFT;
}
bool is_bar_frame(const ScreenModel& m) {
  return at(m, BAR_FRAME_TOP, 0).ch == SINGLE_TOP_LEFT &&
         at(m, BAR_FRAME_BOTTOM, 0).ch == SINGLE_BOTTOM_LEFT;
}
constexpr Box GAME_INSIDE = {BAR_FRAME_TOP + 1, 1, WORK_BOTTOM - 1, LAST_COLUMN - 1};

// The part of the program the screen is in: the game's frame says the game
// (or its results); under the main menu's bar, the item it last chose while
// that part runs in the work area.
std::string section(const ScreenModel& m, const ScreenMeaning& s) {
  if (is_game_frame(m)) return s.kind == ScreenKind::results ? RESULTS_SECTION : GAME_SECTION;
  if (!is_bar_frame(m)) return {};
  if (s.kind == ScreenKind::menu_bar || box_is_blank(m, WORK_AREA)) return MAIN_MENU_SECTION;
  ScreenMeaning bar;
  read_bar(m, BAR_ITEMS, bar);
  return bar.selected >= 0 ? bar.items[bar.selected] : std::string{};
}

// The number shown in a double frame, when there is one in the work area.
bool read_number_shown(const ScreenModel& m, std::string* number) {
  for (int r = WORK_TOP; r <= WORK_BOTTOM; ++r)
    for (int c = 0; c <= LAST_COLUMN; ++c) {
      if (at(m, r, c).ch != DOUBLE_TOP_LEFT) continue;
      int right = c + 1;
      while (right <= LAST_COLUMN && at(m, r, right).ch != DOUBLE_TOP_RIGHT) ++right;
      for (int inside = r + 1; inside <= WORK_BOTTOM; ++inside) {
        if (at(m, inside, c).ch == DOUBLE_BOTTOM_LEFT) break;
        std::string line = span_text(m, {inside, c + 1, right - 1});
        if (line.empty()) continue;
        if (!number->empty()) *number += ' ';
        *number += line;
      }
      return !number->empty();
    }
  return false;
}

ScreenKind instruction_kind(const std::string& keys) {
  for (const Instruction& i : INSTRUCTIONS)
    if (keys == i.text) return i.kind;
  return ScreenKind::message;
}

void read_message_lines(const ScreenModel& m, bool editor, ScreenMeaning& s) {
  int right = editor ? EDITOR_RULE_COLUMN - 1 : LAST_COLUMN;
  s.message = span_text(m, {MESSAGE_FIRST, 0, right});
  s.keys = span_text(m, {MESSAGE_SECOND, 0, right});
  if (editor) {
    s.indicators.push_back(span_text(m, {MESSAGE_FIRST, EDITOR_RULE_COLUMN + 1, LAST_COLUMN}));
    s.indicators.push_back(span_text(m, {MESSAGE_SECOND, EDITOR_RULE_COLUMN + 1, LAST_COLUMN}));
  }
}

// A menu that shows all its items numbers its selected one among them.
void number_shown_items(ScreenMeaning& s) {
  if (!s.all_items_shown || s.selected < 0) return;
  s.position = s.selected + 1;
  s.count = static_cast<int>(s.items.size());
}

// A prompt that shows its key help on green: by what it draws.
void read_prompt(const ScreenModel& m, bool editor, ScreenMeaning& s) {
  Span run;
  if (find_run(m, WORK_TOP, WORK_BOTTOM, is_field_attr, &run)) {
    s.kind = editor ? ScreenKind::answer : ScreenKind::chooser;
    s.value = span_text(m, run);
    s.text = box_prose(m, box_around(m, run.row, run.left), -1, -1, run);
  } else if (find_active_list(m, &run)) {
    s.kind = ScreenKind::list;
    Rows rows = read_list(m, run, WORK_ROWS, s);
    s.text = box_prose(m, box_around(m, run.row, run.left), rows.top, rows.bottom);
    number_shown_items(s);
  } else if (find_run(m, BAR_ROW, BAR_ROW, is_selected_attr, &run)) {
    s.kind = ScreenKind::menu_bar;
    read_bar(m, BAR_ITEMS, s);
    number_shown_items(s);
  } else {
    s.kind = ScreenKind::message;
  }
}

// A list the toolkit told waits, read in its rectangle: the item selected
// at its column and those around it; between a move's two drawings (while
// a refused key sounds), the items shown with none selected.
bool read_told_list(const ScreenModel& m, Box b, ScreenMeaning& s) {
  s.text = box_prose(m, box_around(m, b.top, b.left), b.top, b.bottom);
  for (int r = b.top; r <= b.bottom; ++r) {
    if (!is_selected_attr(at(m, r, b.left).attr)) continue;
    read_list(m, {r, b.left, run_end(m, r, b.left, is_selected_attr)}, {b.top, b.bottom}, s);
    return true;
  }
  Span item;
  for (int r = b.top; r <= b.bottom; ++r)
    if (list_item_at(m, r, b.left, &item)) s.items.push_back(item_text(m, item));
  s.all_items_shown = !is_marker_row(m, b.top, b.left) && !is_marker_row(m, b.bottom, b.left);
  return !s.items.empty();
}

// The menu the toolkit told waits: read in its rectangle alone, its
// selected item numbered as the toolkit numbers it. False when the
// rectangle shows no menu.
bool read_told_menu(const ScreenModel& m, const PromptList& told, ScreenMeaning& s) {
  Box b = {std::min<int>(told.top, SCREEN_ROWS - 1), std::min<int>(told.left, LAST_COLUMN),
           std::min<int>(told.bottom, SCREEN_ROWS - 1), std::min<int>(told.right, LAST_COLUMN)};
  if (b.top > b.bottom || b.left > b.right) return false;
  ScreenMeaning menu = s;
  if (told.across) {
    menu.kind = ScreenKind::menu_bar;
    read_bar(m, {b.top, b.left, b.right}, menu);
    if (menu.items.empty()) return false;
  } else {
    menu.kind = ScreenKind::list;
    if (!read_told_list(m, b, menu)) return false;
  }
  menu.position = told.selected;
  menu.count = told.count;
  s = std::move(menu);
  return true;
}

// --- Saying it ---

void say(std::string& out, const std::string& part) {
  if (part.empty()) return;
  if (!out.empty()) {
    char last = out.back();
    bool ended = last == '.' || last == ':' || last == '?' || last == '!' || last == ',';
    out += ended ? " " : ". ";
  }
  out += part;
}

void say_all(std::string& out, const std::vector<std::string>& parts) {
  for (const std::string& part : parts) say(out, part);
}

std::string item_speech(const ScreenMeaning& s) {
  if (s.selected < 0 || s.selected >= static_cast<int>(s.items.size())) return {};
  std::string text = s.items[s.selected];
  if (s.count > 0)
    text += VALUE_SEPARATOR + std::to_string(s.position) + ITEM_OF + std::to_string(s.count);
  return text;
}

bool is_menu(ScreenKind k) {
  return k == ScreenKind::menu_bar || k == ScreenKind::list;
}
// Kinds whose message lines are what the screen asks, not key help.
bool says_message_lines(ScreenKind k) {
  return k == ScreenKind::question || k == ScreenKind::notice || k == ScreenKind::wait ||
         k == ScreenKind::help_page || k == ScreenKind::results || k == ScreenKind::message;
}
bool has_value(ScreenKind k) {
  return k == ScreenKind::chooser || k == ScreenKind::number_shown || k == ScreenKind::answer;
}

void say_table(std::string& out, const ResultsTable& t) {
  say(out, t.caption);
  if (!t.total_label.empty() || !t.total.empty()) say(out, t.total_label + ' ' + t.total);
}

// A screen that appears: its prose, its table's caption and total, what it
// asks, its item or value, the keys of a question or a notice.
std::string whole_speech(const ScreenMeaning& s) {
  std::string out;
  say_all(out, s.text);
  if (s.kind == ScreenKind::results) say_table(out, s.table);
  if (is_menu(s.kind) || says_message_lines(s.kind)) say(out, s.message);
  if (is_menu(s.kind)) say(out, item_speech(s));
  if (has_value(s.kind)) say(out, s.value);
  if (says_message_lines(s.kind)) say(out, s.keys);
  return out;
}

// The same screen changed: only what changed.
std::string change_speech(const ScreenMeaning& before, const ScreenMeaning& now) {
  std::string out;
  if (now.text != before.text) say_all(out, now.text);
  if (now.kind == ScreenKind::results && !(now.table == before.table)) say_table(out, now.table);
  bool lines_changed = now.message != before.message || now.keys != before.keys;
  if (lines_changed && (is_menu(now.kind) || says_message_lines(now.kind))) say(out, now.message);
  bool moved = now.items != before.items || now.selected != before.selected ||
               now.position != before.position || now.count != before.count;
  if (is_menu(now.kind) && moved) say(out, item_speech(now));
  if (has_value(now.kind) && now.value != before.value)
    say(out, now.value.empty() ? EMPTY_FIELD : now.value);
  if (lines_changed && says_message_lines(now.kind)) say(out, now.keys);
  for (std::size_t i = 0; i < now.indicators.size(); ++i)
    if (i >= before.indicators.size() || now.indicators[i] != before.indicators[i])
      say(out, now.indicators[i]);
  return out;
}

// The screen's kind and content by its look alone, its message lines read.
void read_by_look(const ScreenModel& m, int message_background, bool editor, ScreenMeaning& s) {
  bool lines_blank = s.message.empty() && s.keys.empty();
  if (is_game_frame(m) && read_results(m, GAME_INSIDE, &s.table)) {
    s.kind = ScreenKind::results;
  } else if (message_background == FIELD_BACKGROUND) {
    s.kind = ScreenKind::notice;
  } else if (message_background == GREEN) {
    read_prompt(m, editor, s);
  } else if (!lines_blank) {
    s.kind = instruction_kind(s.keys);
    if (s.kind == ScreenKind::help_page) {
      s.text = box_prose(m, WORK_AREA);
      if (s.text.empty()) s.kind = ScreenKind::message;
    }
  } else if (read_number_shown(m, &s.value)) {
    s.kind = ScreenKind::number_shown;
  }
}

}  // namespace

ScreenMeaning screen_meaning(const ScreenModel& m, const PromptList& waiting) {
  ScreenMeaning s;
  int message_background = attr_background(at(m, MESSAGE_FIRST, 0).attr);
  bool editor = message_background == GREEN &&
                at(m, MESSAGE_FIRST, EDITOR_RULE_COLUMN).ch == SINGLE_VERTICAL &&
                at(m, MESSAGE_SECOND, EDITOR_RULE_COLUMN).ch == SINGLE_VERTICAL;
  read_message_lines(m, editor, s);
  if (waiting.count == 0 || !read_told_menu(m, waiting, s))
    read_by_look(m, message_background, editor, s);

  std::string part = section(m, s);
  s.title = part.empty() ? PROGRAM_NAME : std::string(PROGRAM_NAME) + TITLE_SEPARATOR + part;
  return s;
}

std::string screen_meaning_announcement(const ScreenMeaning* before, const ScreenMeaning& now) {
  if (!before || before->kind != now.kind || before->title != now.title) return whole_speech(now);
  return change_speech(*before, now);
}
