#include "app/settings.h"

#include <cstdio>
#include <cstring>

#include "toolkit/message_lines.h"
#include "toolkit/strings.h"
#include "toolkit/text.h"
#include "toolkit/text_files.h"
#include "toolkit/toolkit_state.h"

uint8_t difficulty = 0;

namespace {

const char* const WAIT_TEXT = "Leyendo configuración"_cp437;
const char* const UNRECOGNISED_FORMAT = "Opción no reconocida en la línea %d del fichero "_cp437;
constexpr const char* SOUND_KEYWORD = "Sonido";
constexpr const char* DIFFICULTY_KEYWORD = "Dificultad";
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

// Applies one significant line; false when the line is not understood. A
// known keyword without a value is understood and changes nothing.
bool apply_setting(const char* line) {
  Token key = next_token(&line);
  if (key.length == 0) return true;
  bool sound = token_is(key, SOUND_KEYWORD);
  if (!sound && !token_is(key, DIFFICULTY_KEYWORD)) return false;
  Token value = next_token(&line);
  if (value.length == 0) return true;
  if (sound) {
    toolkit_state.sound_enabled = value.start[0] == 's' || value.start[0] == 'S';
    return true;
  }
  for (uint8_t level = 0; level < LEVEL_COUNT; ++level) {
    if (token_is(value, LEVEL_NAMES[level])) {
      difficulty = level;
      return true;
    }
  }
  return false;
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
