// memorilux in a web page: the number-memory game on the page's canvas, its
// record of games in the page's storage, shown under the canvas.
#include <emscripten.h>

#include <cstddef>
#include <string>

#include "app/history.h"
#include "app/history_report.h"
#include "app/main_menu.h"
#include "app/session_summary.h"
#include "app/settings.h"
#include "app/startup.h"
#include "platform/record_file.h"
#include "platform/web/web_device.h"

namespace {

std::string report;
long report_games = 0;  // the games of the record that report reads

void tally_line(void* context, const char* line, std::size_t length, bool whole) {
  history_tally_line(*static_cast<HistoryTally*>(context), line, length, whole);
}

}  // namespace

int main() {
  web_device_open();
  history_set_edition(Edition::web);
  // No command line: the settings are those of Memori.cnf beside the page.
  const char* program_args[] = {"memorilux"};
  run_program(1, program_args);
  web_device_close(session_summary_text().c_str());
  return 0;
}

// What the page's script calls in the program (page.js: program), never
// waiting, while the program waits or once it is over.

// The record of games as `memorilux --historial` reports it (UTF-8); empty
// when the page's storage can't be read.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_history_report() {
  char path[4096];
  HistoryTally tally;
  FileError error = FileError::failed;
  if (history_file_path(path, sizeof path) == FileError::none)
    error = record_file_read(path, -1, tally_line, &tally);
  report_games = tally.games;
  report = error == FileError::none || error == FileError::missing
               ? history_report(tally, ChartStyle::blocks)
               : std::string();
  return report.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE long web_history_games() {
  return report_games;
}

// The player's choice on the page: keep the record of games or not. The
// configuration file's "Historial S" is the page's starting choice.
extern "C" EMSCRIPTEN_KEEPALIVE void web_set_history(bool on) {
  history_enabled = on;
}

extern "C" EMSCRIPTEN_KEEPALIVE bool web_history_on() {
  return history_enabled;
}

// Leaving the page now loses nothing: the main menu's bar waits for a choice.
extern "C" EMSCRIPTEN_KEEPALIVE bool web_leaving_loses_nothing() {
  return main_menu_bar_up();
}
