#include "app/history.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "app/settings.h"
#include "platform/files.h"
#include "platform/record_file.h"
#include "platform/record_worker.h"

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

// How long a game's append may take before it is given up: the disk of a
// network home answers well within it, one that doesn't answer at all costs
// the player nothing (the game goes on at once), and leaving waits for it
// only until then. What the append learns of the earlier bests is waited for
// this much more when the program is left.
constexpr int APPEND_TIME_MS = 2000;
constexpr int LEARNING_GRACE_MS = 100;
constexpr int UNTIL_ITS_TIME = -1;

// A total can be zero or negative, so no value of best could mean "no game yet"; found says it
// instead.
struct EarlierBests {
  bool found[LEVEL_COUNT] = {};
  int best[LEVEL_COUNT] = {};
};

// What this session did with the record.
struct SessionRecord {
  Edition edition = Edition::terminal;
  int saved = 0;
  int failed = 0;
  std::string last_reason;        // why the last game not saved was not
  bool played[LEVEL_COUNT] = {};  // saved games of each difficulty
  int best[LEVEL_COUNT] = {};     // and their best total
  bool appending = false;         // a game's append is under way:
  uint8_t appending_level = 0;    // the game's difficulty
  int appending_total = 0;        // and its total
  bool learning = false;          // the first save's worker reads the earlier bests
  bool earlier_known = false;     // they are in earlier
  EarlierBests earlier;
};

SessionRecord session;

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

void note_unsaved(FileError error, const char* place);
void note_timed_out();

// Takes in the outcome of the append under way, waiting for it at most
// wait_ms (never past its time; negative: until then).
void take_append_outcome(int wait_ms) {
  if (!session.appending) return;
  RecordAppendOutcome outcome = record_append_outcome(wait_ms);
  if (outcome.state == RecordAppendState::pending) return;
  session.appending = false;
  if (outcome.state != RecordAppendState::done || outcome.error != FileError::none) {
    if (outcome.state == RecordAppendState::done)
      note_unsaved(outcome.error, outcome.note.place);
    else
      note_timed_out();
    if (session.saved == 0) session.learning = false;  // no worker of this session reads them
    return;
  }
  uint8_t level = session.appending_level;
  ++session.saved;
  session.best[level] = session.played[level]
                            ? std::max(session.best[level], session.appending_total)
                            : session.appending_total;
  session.played[level] = true;
}

// Takes in the earlier bests, when the worker has learned them, waiting for
// them at most wait_ms; give_up stops a worker still reading then.
void take_learning(int wait_ms, bool give_up) {
  if (!session.learning) return;
  RecordLearning learning = record_learning(wait_ms, give_up);
  if (learning == RecordLearning::reading) return;
  session.learning = false;
  session.earlier_known = learning == RecordLearning::learned;
}

// The append and its learning, as far as leaving waits for them.
void settle() {
  take_append_outcome(UNTIL_ITS_TIME);
  take_learning(LEARNING_GRACE_MS, true);
}

std::string records_beaten() {
  std::string text;
  if (session.saved == 0 || !session.earlier_known) return text;
  const EarlierBests& earlier = session.earlier;
  for (uint8_t d = 0; d < LEVEL_COUNT; ++d) {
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

// Why the record could not be written, naming the file or folder it is
// about (the place) where there is one.
std::string reason(FileError error, const std::string& place) {
  switch (error) {
    case FileError::no_folder:
      return "no se sabe cuál es la carpeta personal (ni XDG_STATE_HOME ni HOME la dicen)";
    case FileError::name_too_long:
      return "la ruta del historial es más larga de lo que admite el sistema";
    case FileError::not_a_folder:
      return place + " no es una carpeta";
    case FileError::not_regular:
    case FileError::missing:
      return place + " no es un fichero normal";
    case FileError::link:
      return place + " es un enlace simbólico, y el historial no sigue enlaces";
    case FileError::hard_links:
      return place + " tiene más de un nombre (enlaces duros)";
    case FileError::not_owned:
      return place + " es de otro usuario";
    case FileError::others_write:
      return "otros usuarios pueden escribir en " + place;
    case FileError::no_permission:
      return "no hay permiso para escribir en " + place;
    case FileError::read_only:
      return "el disco de " + place + " es de solo lectura";
    case FileError::disk_full:
      return "no queda sitio en el disco para " + place;
    case FileError::busy:
      return "otro programa tiene bloqueado " + place;
    case FileError::no_locks:
      return "el disco de " + place + " no admite bloqueos de ficheros";
    case FileError::none:
    case FileError::failed:
      break;
  }
  return "no se puede escribir en " + place;
}

// Why the page's record could not be kept: it lives in the browser's
// storage for the page's site, which has no path a player knows.
std::string page_reason(FileError error) {
  switch (error) {
    case FileError::disk_full:
      return "no queda sitio en el almacenamiento del navegador";
    case FileError::no_permission:
      return "el navegador no deja guardar datos a esta página";
    case FileError::busy:
      return "otra pestaña tiene bloqueado el historial";
    default:
      return "no se puede guardar en el almacenamiento del navegador";
  }
}

constexpr const char* CLOCK_REASON = "el reloj del sistema no tiene una fecha válida";

// Notes a game that was not saved, and why.
void note_unsaved(std::string why) {
  ++session.failed;
  session.last_reason = std::move(why);
}

void note_unsaved(FileError error, const char* place) {
  note_unsaved(session.edition == Edition::web ? page_reason(error) : reason(error, place));
}

// A disk (or the browser's storage) that did not answer within the append's
// time: the line was not written.
void note_timed_out() {
  if (session.edition == Edition::web)
    return note_unsaved("el almacenamiento del navegador no contestó a tiempo");
  char path[PATH_CAP];
  if (history_file_path(path, sizeof path) != FileError::none) path[0] = '\0';
  note_unsaved(std::string("el disco de ") + path + " no contestó a tiempo");
}

std::string games_not_saved() {
  if (session.failed == 0) return "";
  char head[64];
  if (session.saved == 0)
    std::snprintf(
        head, sizeof head, "%s",
        session.failed == 1 ? " La partida no se guardó" : " Las partidas no se guardaron");
  else if (session.failed == 1)
    std::snprintf(head, sizeof head, " Una partida no se guardó");
  else
    std::snprintf(head, sizeof head, " %d partidas no se guardaron", session.failed);
  return std::string(head) + " en el historial: " + session.last_reason + ".";
}

}  // namespace

void history_set_edition(Edition edition) {
  session.edition = edition;
}

FileError history_folder(char* out, std::size_t cap) {
  char base[PATH_CAP];
  FileError error = user_state_folder(base, sizeof base);
  if (error == FileError::none && !join_path(out, cap, base, HISTORY_FOLDER_NAME))
    error = FileError::name_too_long;
  return error;
}

FileError history_file_path(char* out, std::size_t cap) {
  char folder[PATH_CAP];
  FileError error = history_folder(folder, sizeof folder);
  if (error == FileError::none && !join_path(out, cap, folder, HISTORY_FILE_NAME))
    error = FileError::name_too_long;
  return error;
}

void history_add_game(const char* const* proposed, const char* const* answers, uint8_t plays,
                      uint8_t first_length, uint8_t max_length) {
  if (!history_enabled) return;
  stay_responsive();
  // The game before it was given its time long ago, unless games end faster
  // than anyone plays them.
  take_append_outcome(UNTIL_ITS_TIME);
  take_learning(0, false);
  char folder[PATH_CAP];
  FileError error = history_folder(folder, sizeof folder);
  if (error != FileError::none) return note_unsaved(error, "");
  LocalTime now{};
  if (!local_time_now(&now) || !history_time_fits(now)) return note_unsaved(CLOCK_REASON);
  uint8_t level = difficulty < LEVEL_COUNT ? difficulty : 0;
  GameRecord game =
      game_record(proposed, answers, plays, first_length, max_length, level, session.edition, now);
  char line[HISTORY_LINE_CAP];
  format_history_line(game, line, sizeof line);
  // The first save of the session learns the bests of the lines before it.
  bool learn = session.saved == 0 && !session.learning && !session.earlier_known;
  if (learn) session.earlier = EarlierBests{};
  RecordAppendJob job{folder,           HISTORY_FILE_NAME,
                      HISTORY_HEADER,   line,
                      APPEND_TIME_MS,   learn ? note_earlier_line : nullptr,
                      &session.earlier, sizeof session.earlier};
  // A worker still held by the disk (this one wouldn't be answered either),
  // or none to be had.
  if (!record_append_start(job)) {
    if (record_append_held()) return note_timed_out();
    return note_unsaved(FileError::failed, folder);
  }
  session.appending = true;
  session.appending_level = level;
  session.appending_total = game.total;
  session.learning = session.learning || learn;
}

std::string history_summary_text() {
  settle();
  return records_beaten() + games_not_saved();
}

void history_reset() {
  settle();
  Edition edition = session.edition;
  session = SessionRecord{};
  session.edition = edition;
}
