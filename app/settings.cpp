#include "app/settings.h"

#include <cstdio>
#include <cstring>

#include "toolkit/message_lines.h"
#include "toolkit/strings.h"
#include "toolkit/text.h"
#include "toolkit/text_files.h"
#include "toolkit/toolkit_state.h"

uint8_t difficulty = 0;
bool history_enabled = false;

namespace {

const char* const WAIT_TEXT = "Leyendo configuración"_cp437;
const char* const UNRECOGNISED_FORMAT = "Opción no reconocida en la línea %d del fichero "_cp437;
constexpr const char* SOUND_KEYWORD = "Sonido";
constexpr const char* DIFFICULTY_KEYWORD = "Dificultad";
constexpr const char* HISTORY_KEYWORD = "Historial";
constexpr const char* LEVEL_NAMES[] = {"Baja", "Media", "Alta"};
constexpr uint8_t LEVEL_COUNT = 3;
constexpr char TOKEN_SEPARATOR = ' ';
constexpr int MESSAGE_HEAD_SIZE = 80;  // the format with the longest line number

// A piece of a line between separators; an empty one when the line has no more.
struct Token {
  const char* start;
  std::size_t length;
};

Token next_token(const char** cursor) {
  const char* p = *cursor;
  while (*p == TOKEN_SEPARATOR) ++p;
  const char* start = p;
  while (*p != '\0' && *p != TOKEN_SEPARATOR) ++p;
  *cursor = p;
  return Token{start, static_cast<std::size_t>(p - start)};
}

bool token_is(Token token, const char* word) {
  return token.length == std::strlen(word) && std::memcmp(token.start, word, token.length) == 0;
}

// The setting a keyword turns on or off, or null for another keyword.
bool* switch_named(Token key) {
  if (token_is(key, SOUND_KEYWORD)) return &toolkit_state.sound_enabled;
  if (token_is(key, HISTORY_KEYWORD)) return &history_enabled;
  return nullptr;
}

// Applies one significant line; false when the line is not understood. A
// known keyword without a value is understood and changes nothing.
bool apply_setting(const char* line) {
  Token key = next_token(&line);
  if (key.length == 0) return true;
  bool* on_off = switch_named(key);
  if (!on_off && !token_is(key, DIFFICULTY_KEYWORD)) return false;
  Token value = next_token(&line);
  if (value.length == 0) return true;
  if (on_off) {
    *on_off = value.start[0] == 's' || value.start[0] == 'S';
    return true;
  }
  int level = level_of_name(value.start, value.length);
  if (level < 0) return false;
  difficulty = static_cast<uint8_t>(level);
  return true;
}

// The message names the file as the screen can show it; out of memory it is
// shown empty and still waits for Space. True when the user asked with Esc
// to stop reading: a file that is no configuration file at all (a binary, a
// huge single line) would otherwise ask for Space once for every piece.
bool report_unrecognised(int32_t line_number, const char* file_name) {
  char head[MESSAGE_HEAD_SIZE];
  std::snprintf(head, sizeof head, UNRECOGNISED_FORMAT, static_cast<int>(line_number));
  OwnedString shown = file_name_for_display(file_name);
  OwnedString message;
  if (shown) message = str_concat(head, shown.get());
  return show_notice_space_or_esc(message.get());
}

}  // namespace

uint8_t game_size(uint8_t level) {
  static constexpr uint8_t SIZES[LEVEL_COUNT] = {7, 10, 12};
  return SIZES[level < LEVEL_COUNT ? level : 0];
}

const char* level_name(uint8_t level) {
  return LEVEL_NAMES[level < LEVEL_COUNT ? level : 0];
}

int level_of_name(const char* name, std::size_t length) {
  for (uint8_t level = 0; level < LEVEL_COUNT; ++level)
    if (token_is(Token{name, length}, LEVEL_NAMES[level])) return level;
  return -1;
}

void load_settings(const char* file_name) {
  show_wait(WAIT_TEXT);
  OwnedLineReader reader = line_reader_open(file_name);
  if (!reader) return;
  while (OwnedString line = line_reader_next(reader.get())) {
    if (apply_setting(line.get())) continue;
    bool stop = report_unrecognised(reader->line_count, file_name);
    show_wait(WAIT_TEXT);
    if (stop) break;  // the settings read so far stay
  }
  line_reader_close(std::move(reader));
}
