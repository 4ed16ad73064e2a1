// What the screen means, read off the screen model for a player who can't see
// it: which screen it is, a title for the page, its content as words and a
// table, and what to say when it appears or changes. Everything is derived
// from the cells by the looks the game's screens keep to: the bands (title,
// menu bar, work area, message lines), the colours of the message lines
// (black on green for key help, grey on red for a notice, green under a
// question), the selected item on light grey, the fields on red, the frames.
// Texts are in UTF-8, frame characters left out. Where the toolkit told
// which menu waits (platform/prompt_keys.h), that menu is read, in its
// rectangle, with its selected item's place among all its items.
#pragma once

#include <string>
#include <vector>

#include "platform/prompt_keys.h"
#include "platform/screen_model.h"

enum class ScreenKind {
  blank,         // nothing asked and nothing shown: between screens
  menu_bar,      // the main menu's bar is choosing
  list,          // a list of items in the work area is choosing
  chooser,       // a number chosen with the cursor keys in a red field
  number_shown,  // a number shown in a double frame, nothing asked
  answer,        // a line typed into a red field
  question,      // a yes or no question
  notice,        // a red notice that waits for its key
  wait,          // a notice that asks to wait
  help_page,     // a page of text that waits for any key
  results,       // the results table, and whatever the message lines ask under it
  message,       // something else on the message lines
};

struct ResultsTable {
  std::string caption;                         // the line above the headers
  std::vector<std::string> headers;            // one for each column
  std::vector<std::vector<std::string>> rows;  // a cell under each header, empty where none
  std::string total_label;                     // the line under the table, before its value
  std::string total;

  friend bool operator==(const ResultsTable&, const ResultsTable&) = default;
};

struct ScreenMeaning {
  ScreenKind kind = ScreenKind::blank;
  std::string title;              // for the document: "Memorilux — Juego"
  std::vector<std::string> text;  // the prose around what is asked, a paragraph each
  // A menu's items as shown, each with the value written beside it, if any,
  // after a comma; the selected one; and whether the items are all there
  // (a list that scrolls shows only some).
  std::vector<std::string> items;
  int selected = -1;
  bool all_items_shown = true;
  // The selected item's number among all the menu's items (1-based), and
  // their count, where known: all are shown, or the menu told them. 0 where
  // not.
  int position = 0;
  int count = 0;
  std::string value;  // the chooser's value, the number shown, the line typed
  // The two message lines: the first (a question, a notice, a menu's prompt,
  // the first line of key help) and the second (the keys it takes).
  std::string message;
  std::string keys;
  std::vector<std::string> indicators;  // the line editor's mode and Caps Lock
  ResultsTable table;                   // for ScreenKind::results

  friend bool operator==(const ScreenMeaning&, const ScreenMeaning&) = default;
};

// `waiting` is the menu that waits for a key, as the toolkit tells it
// (prompt_keys().list); with none (count 0) the menu choosing is found by
// the screen's look alone.
ScreenMeaning screen_meaning(const ScreenModel& m, const PromptList& waiting = {});

// What to say, politely, for the screen `now` after `before` (none for the
// first screen): all of it when it is another screen, else only what
// changed: the list's new item, the chooser's new value, the text typed, an
// indicator; nothing when nothing changed, as when only the cursor moved or
// blinked.
std::string screen_meaning_announcement(const ScreenMeaning* before, const ScreenMeaning& now);
