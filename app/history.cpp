#include "app/history.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/settings.h"
#include "platform/files.h"
#include "platform/record_file.h"
#include "platform/record_worker.h"

namespace {

constexpr const char* HISTORY_FOLDER_NAME = "memorilux";
constexpr const char* HISTORY_FILE_NAME = "historial.csv";
constexpr std::size_t PATH_CAP = 4096;
constexpr uint8_t LEVEL_COUNT = 3;

// folder/name into out; false when it doesn't fit.
bool join_path(char* out, std::size_t cap, const char* folder, const char* name) {
  std::size_t f = std::strlen(folder), n = std::strlen(name);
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

struct EarlierBests {
  bool found[LEVEL_COUNT] = {};
  int best[LEVEL_COUNT] = {};
};

// What this session did with the record.
struct SessionRecord {
  Edition edition = Edition::terminal;
  int saved = 0;
  int failed = 0;
  RecordFileError last_error = RecordFileError::none;
  bool last_timed_out = false;    // the last failure: the disk did not answer in time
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

void note_earlier_line(void* context, const char* line, std::size_t length, bool whole) {
  auto* bests = static_cast<EarlierBests*>(context);
  GameRecord game{};
  if (!whole || !parse_history_line(line, length, &game)) return;
  uint8_t d = game.difficulty;
  bests->best[d] = bests->found[d] ? std::max(bests->best[d], int{game.total}) : game.total;
  bests->found[d] = true;
}

void note_failure(RecordFileError error, bool timed_out) {
  ++session.failed;
  session.last_error = error;
  session.last_timed_out = timed_out;
}

// Takes in the outcome of the append under way, waiting for it at most
// wait_ms (never past its time; negative: until then).
void take_append_outcome(int wait_ms) {
  if (!session.appending) return;
  RecordAppendOutcome outcome = record_append_outcome(wait_ms);
  if (outcome.state == RecordAppendState::pending) return;
  session.appending = false;
  if (outcome.state != RecordAppendState::done || outcome.error != RecordFileError::none) {
    bool timed_out = outcome.state != RecordAppendState::done;
    note_failure(timed_out ? RecordFileError::failed : outcome.error, timed_out);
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

// Why the record could not be written, naming the file or its folder.
std::string reason(RecordFileError error, bool timed_out, const std::string& path,
                   const std::string& folder) {
  if (timed_out) return "el disco de " + path + " no contestó a tiempo";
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
std::string page_reason(RecordFileError error, bool timed_out) {
  if (timed_out) return "el almacenamiento del navegador no contestó a tiempo";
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
  char path[PATH_CAP] = "", folder[PATH_CAP] = "";
  history_file_path(path, sizeof path);
  history_folder(folder, sizeof folder);
  char head[64];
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
  text += session.edition == Edition::web
              ? page_reason(session.last_error, session.last_timed_out)
              : reason(session.last_error, session.last_timed_out, path, folder);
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
  // The game before it was given its time long ago, unless games end faster
  // than anyone plays them.
  take_append_outcome(UNTIL_ITS_TIME);
  take_learning(0, false);
  LocalTime now{};
  char folder[PATH_CAP];
  if (!history_folder(folder, sizeof folder))
    return note_failure(RecordFileError::no_folder, false);
  if (!local_time_now(&now)) return note_failure(RecordFileError::failed, false);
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
  if (!record_append_start(job)) return note_failure(RecordFileError::failed, record_append_held());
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
