/*
 * Appends finished games to the CSV record and later puts into words what the session did with it.
 * history_add_game builds a line with game_record and format_history_line, then notes success or
 * failure in the single SessionRecord kept here. history_summary_text reads those notes and goes
 * back to the part of the file written before the session to find the bests that were beaten. The
 * edition has to be set before a game is added, since it is copied into that game's line.
 */
#include "app/history.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/settings.h"
#include "platform/files.h"
#include "platform/record_file.h"

namespace {

constexpr const char* HISTORY_FOLDER_NAME = "memorilux";
constexpr const char* HISTORY_FILE_NAME = "historial.csv";
constexpr std::size_t PATH_CAP = 4096;
// Has to cover every level that level_of_name can give, because note_earlier_line uses the parsed
// difficulty directly as an array index.
constexpr uint8_t LEVEL_COUNT = 3;

// folder/name into out; false when it doesn't fit.
bool join_path(char* out, std::size_t cap, const char* folder, const char* name) {
  std::size_t f = std::strlen(folder), n = std::strlen(name);
  // One byte is for the slash and one for the terminator: "ab" and "c" need 5. When the path
  // doesn't fit, out is left as it was.
  if (f + 1 + n + 1 > cap) return false;
  std::memcpy(out, folder, f);
  out[f] = '/';
  std::memcpy(out + f + 1, name, n + 1);
  return true;
}

// What this session did with the record.
struct SessionRecord {
  Edition edition = Edition::terminal;
  int saved = 0;
  int failed = 0;
  RecordFileError last_error = RecordFileError::none;
  int64_t size_before_session = -1;  // the record's size before the first game saved
  bool played[LEVEL_COUNT] = {};     // saved games of each difficulty
  int best[LEVEL_COUNT] = {};        // and their best total
};

SessionRecord session;

// A total can be zero or negative, so no value of best could mean "no game yet"; found says it
// instead.
struct EarlierBests {
  bool found[LEVEL_COUNT] = {};
  int best[LEVEL_COUNT] = {};
};

// Called for each line read. Incomplete lines and lines that don't parse are passed over, and the
// header is one of these, as it doesn't start with a year.
void note_earlier_line(void* context, const char* line, std::size_t length, bool whole) {
  auto* bests = static_cast<EarlierBests*>(context);
  GameRecord game{};
  if (!whole || !parse_history_line(line, length, &game)) return;
  uint8_t d = game.difficulty;
  bests->best[d] = bests->found[d] ? std::max(bests->best[d], int{game.total}) : game.total;
  bests->found[d] = true;
}

std::string records_beaten() {
  std::string text;
  char path[PATH_CAP];
  // A size of 0 means that the session began the file, so there is nothing earlier to beat.
  if (session.saved == 0 || session.size_before_session <= 0 ||
      !history_file_path(path, sizeof path))
    return text;
  EarlierBests earlier;
  // Reading stops at the size noted before the first saved game; otherwise the session's games
  // would be compared with themselves.
  if (record_file_read(path, session.size_before_session, note_earlier_line, &earlier) !=
      RecordFileError::none)
    return text;
  for (uint8_t d = 0; d < LEVEL_COUNT; ++d) {
    // Equalling the old best is not a record, and neither is the first game ever at a difficulty.
    // With an earlier best of 40, a total of 40 says nothing and 41 is announced.
    if (!session.played[d] || !earlier.found[d] || session.best[d] <= earlier.best[d]) continue;
    char sentence[160];
    int best = session.best[d];
    std::snprintf(sentence, sizeof sentence, " Nuevo récord en %s: %d %s (antes, %d).",
                  level_name(d), best, best == 1 || best == -1 ? "punto" : "puntos",
                  earlier.best[d]);
    text += sentence;
  }
  return text;
}

// Why the record could not be written, naming the file or its folder.
std::string reason(RecordFileError error, const std::string& path, const std::string& folder) {
  switch (error) {
    case RecordFileError::no_folder:
      return "no se sabe cuál es la carpeta personal (ni XDG_STATE_HOME ni HOME la dicen)";
    case RecordFileError::not_a_folder:
      return "no se puede crear la carpeta " + folder;
    case RecordFileError::not_regular:
    case RecordFileError::missing:
      return path + " no es un fichero normal";
    case RecordFileError::no_permission:
      return "no hay permiso para escribir en " + path;
    case RecordFileError::read_only:
      return "el disco de " + path + " es de solo lectura";
    case RecordFileError::disk_full:
      return "no queda sitio en el disco para " + path;
    case RecordFileError::busy:
      return "otro programa tiene bloqueado " + path;
    case RecordFileError::none:
    case RecordFileError::failed:
      break;
  }
  return "no se puede escribir en " + path;
}

// Why the page's record could not be kept: it lives in the browser's
// storage for the page's site, which has no path a player knows.
std::string page_reason(RecordFileError error) {
  switch (error) {
    case RecordFileError::disk_full:
      return "no queda sitio en el almacenamiento del navegador";
    case RecordFileError::no_permission:
      return "el navegador no deja guardar datos a esta página";
    case RecordFileError::busy:
      return "otra pestaña tiene bloqueado el historial";
    default:
      return "no se puede guardar en el almacenamiento del navegador";
  }
}

std::string games_not_saved() {
  if (session.failed == 0) return "";
  // Both start empty because the results of the next two calls are ignored: a path that can't be
  // built leaves its buffer untouched.
  char path[PATH_CAP] = "", folder[PATH_CAP] = "";
  history_file_path(path, sizeof path);
  history_folder(folder, sizeof folder);
  char head[64];
  // The wording depends on whether anything was saved: one failure alone is "La partida", one
  // among saved games is "Una partida", and three among saved games give the number 3.
  if (session.saved == 0)
    std::snprintf(
        head, sizeof head, "%s",
        session.failed == 1 ? " La partida no se guardó" : " Las partidas no se guardaron");
  else if (session.failed == 1)
    std::snprintf(head, sizeof head, " Una partida no se guardó");
  else
    std::snprintf(head, sizeof head, " %d partidas no se guardaron", session.failed);
  std::string text = head;
  text += " en el historial: ";
  // Only the latest failure is explained, even if earlier games failed for other reasons.
  text += session.edition == Edition::web ? page_reason(session.last_error)
                                          : reason(session.last_error, path, folder);
  text += ".";
  return text;
}

}  // namespace

void history_set_edition(Edition edition) {
  session.edition = edition;
}

bool history_folder(char* out, std::size_t cap) {
  char base[PATH_CAP];
  return user_state_folder(base, sizeof base) && join_path(out, cap, base, HISTORY_FOLDER_NAME);
}

bool history_file_path(char* out, std::size_t cap) {
  char folder[PATH_CAP];
  return history_folder(folder, sizeof folder) && join_path(out, cap, folder, HISTORY_FILE_NAME);
}

void history_add_game(const char* const* proposed, const char* const* answers, uint8_t plays,
                      uint8_t first_length, uint8_t max_length) {
  if (!history_enabled) return;
  stay_responsive();
  LocalTime now{};
  char folder[PATH_CAP];
  // This value stands if the clock can't be read, since neither branch below then replaces it.
  RecordFileError error = RecordFileError::failed;
  if (!history_folder(folder, sizeof folder)) {
    error = RecordFileError::no_folder;
  } else if (local_time_now(&now)) {
    uint8_t level = difficulty < LEVEL_COUNT ? difficulty : 0;
    GameRecord game = game_record(proposed, answers, plays, first_length, max_length, level,
                                  session.edition, now);
    char line[HISTORY_LINE_CAP];
    format_history_line(game, line, sizeof line);
    int64_t size_before = -1;
    error = record_file_append(folder, HISTORY_FILE_NAME, HISTORY_HEADER, line, &size_before);
    if (error == RecordFileError::none) {
      // Only the first saved game sets the size. Later sizes would already include lines of this
      // session.
      if (session.saved == 0) session.size_before_session = size_before;
      ++session.saved;
      // best starts at 0, so a first total of -12 must replace it rather than be compared with it.
      // For that, played is read here before it is set below.
      session.best[level] =
          session.played[level] ? std::max(session.best[level], int{game.total}) : game.total;
      session.played[level] = true;
      return;
    }
  }
  ++session.failed;
  session.last_error = error;
}

std::string history_summary_text() {
  return records_beaten() + games_not_saved();
}

// The edition belongs to the running program and not to its games, so it outlives the reset.
void history_reset() {
  Edition edition = session.edition;
  session = SessionRecord{};
  session.edition = edition;
}
