#include "app/game.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "app/history.h"
#include "app/results.h"
#include "app/screen_layout.h"
#include "app/session_summary.h"
#include "app/settings.h"
#include "platform/colours.h"
#include "platform/speaker.h"
#include "toolkit/chooser.h"
#include "toolkit/frames.h"
#include "toolkit/keyboard.h"
#include "toolkit/line_editor.h"
#include "toolkit/message_lines.h"
#include "toolkit/screen.h"
#include "toolkit/strings.h"
#include "toolkit/text.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/windows.h"

namespace {

// The game's large frame is one cell.
constexpr uint8_t FRAME_CELL_HEIGHT = GAME_FRAME_BOTTOM - GAME_FRAME_TOP - 1;
constexpr uint8_t FRAME_CELL_WIDTH = GAME_FRAME_RIGHT - GAME_FRAME_LEFT - 1;

constexpr int INTRO_ROW = 4, INTRO_COLUMN = 9;
const char* const INTRO[] = {
    "Vas a jugar una partida de Memorilux. Aparecerán distintos"_cp437,
    "números durante un segundo, que deberás recordar a continuación."_cp437,
    "",
    "Si aciertas, el siguiente número será más largo, y si fallas,"_cp437,
    "más corto."_cp437,
    "",
    "Mantén la concentración hasta el final de la partida."_cp437,
    "",
    "Debes elegir la longitud del primer número:"_cp437,
};

// The chooser of the first length: two columns at row 15, column 40, light grey on red.
constexpr int16_t LENGTH_FIELD_WIDTH = 2, LENGTH_FIELD_ROW = 15, LENGTH_FIELD_COLUMN = 40;

// The play window and the lines inside it.
constexpr uint8_t PLAY_TOP = 8, PLAY_LEFT = 28, PLAY_BOTTOM = 14, PLAY_RIGHT = 52;
constexpr uint8_t PROMPT_LINE = 2, NUMBER_LINE = 3, ANSWER_LINE = 4;

const char* const ANSWER_PROMPT = "Escribe el número"_cp437;
const char* const ABANDON_QUESTION = "¿Quieres abandonar esta partida?"_cp437;
const char* const AGAIN_QUESTION = "¿Quieres jugar otra partida?"_cp437;

// Every game keeps room for the longest number of the hardest level.
using GameStrings = std::array<OwnedString, LONGEST_NUMBER>;

void write_introduction() {
  set_colours(BLACK, LIGHT_GREY);
  for (int i = 0; i < static_cast<int>(std::size(INTRO)); ++i) {
    if (!*INTRO[i]) continue;
    place_cursor(INTRO_ROW + i, INTRO_COLUMN);
    put_text(INTRO[i]);
  }
}

// The proposed string and then the answer string of each play, in play order.
bool allocate_strings(GameStrings& proposed, GameStrings& answers) {
  for (int i = 0; i < LONGEST_NUMBER; ++i) {
    proposed[i] = str_new(LONGEST_NUMBER);
    if (!proposed[i]) return false;
    answers[i] = str_new(LONGEST_NUMBER);
    if (!answers[i]) return false;
  }
  return true;
}

// Copies at most LONGEST_NUMBER characters into a game string.
void copy_into(char* game_string, const char* text) {
  std::size_t n = std::min(std::strlen(text), static_cast<std::size_t>(LONGEST_NUMBER));
  std::memcpy(game_string, text, n);
  game_string[n] = '\0';
}

// A game that can't get its memory ends as if the player had abandoned it.
bool out_of_memory() {
  show_notice_space(NO_MEMORY_NOTICE);
  return false;
}

// Shows the number for one second in the double frame with the cursor hidden,
// then hides it under the single frame and asks for it. Keys typed meanwhile
// are not read: they wait for the editor.
void show_number(const WindowBox* window, const char* number) {
  window_frame(window, DOUBLE_LINE);
  set_cursor_visible(false);
  window_put_centered(window, number, NUMBER_LINE);
  delay_ms(NUMBER_SHOWN_MS);
  window_frame(window, SINGLE_LINE);
  window_put_centered(window, ANSWER_PROMPT, PROMPT_LINE);
}

enum class Answer { TAKEN, ABANDONED, OUT_OF_MEMORY };

// Reads the answer into `answer`; Esc asks whether to abandon, and a no asks
// again in an empty field.
Answer read_answer(const WindowBox* window, uint8_t max_length, char* answer) {
  uint8_t row = static_cast<uint8_t>(window->top + ANSWER_LINE);
  int width = window->right - window->left + 1;
  uint8_t column = static_cast<uint8_t>(window->left + (width - max_length) / 2);
  for (;;) {
    OwnedString typed = edit_line_for_number("", max_length, row, column, RED, LIGHT_GREY);
    if (!typed) return Answer::OUT_OF_MEMORY;
    copy_into(answer, typed.get());
    if (toolkit_state.last_key != KEY_ESC) return Answer::TAKEN;
    if (ask_yes_no(ABANDON_QUESTION)) return Answer::ABANDONED;
  }
}

}  // namespace

void run_game_setup() {
  uint8_t size = game_size(difficulty);
  uint8_t first_length = static_cast<uint8_t>(size / 2);
  draw_grid(SINGLE_LINE, SINGLE_LINE, 1, FRAME_CELL_HEIGHT, 1, FRAME_CELL_WIDTH, GAME_FRAME_TOP,
            GAME_FRAME_LEFT, BLACK, GREEN);
  for (;;) {
    clear_box(BLACK, GAME_INSIDE_TOP, GAME_INSIDE_LEFT, GAME_INSIDE_BOTTOM, GAME_INSIDE_RIGHT);
    write_introduction();
    first_length =
        static_cast<uint8_t>(choose_number(first_length, LENGTH_FIELD_WIDTH, 1, size,
                                           LENGTH_FIELD_ROW, LENGTH_FIELD_COLUMN, RED, LIGHT_GREY));
    if (toolkit_state.last_key == KEY_ESC) return;
    if (!play_game(first_length, size)) return;
  }
}

bool play_game(uint8_t first_length, uint8_t max_length) {
  // The strings hold LONGEST_NUMBER characters, so no length may pass it.
  max_length = std::clamp<uint8_t>(max_length, 1, LONGEST_NUMBER);
  first_length = std::clamp<uint8_t>(first_length, 1, max_length);
  uint8_t length = first_length;

  GameStrings proposed, answers;
  if (!allocate_strings(proposed, answers)) return out_of_memory();
  uint8_t plays = std::min(game_size(difficulty), LONGEST_NUMBER);
  clear_box(BLACK, GAME_INSIDE_TOP, GAME_INSIDE_LEFT, GAME_INSIDE_BOTTOM, GAME_INSIDE_RIGHT);
  OwnedWindow window = window_new(PLAY_TOP, PLAY_LEFT, PLAY_BOTTOM, PLAY_RIGHT);
  if (!window) return out_of_memory();

  for (int i = 0; i < plays; ++i) {
    char number[LONGEST_NUMBER + 1];
    make_random_number(number, length);
    copy_into(proposed[i].get(), number);
    show_number(window.get(), number);
    Answer a = read_answer(window.get(), max_length, answers[i].get());
    if (a == Answer::OUT_OF_MEMORY) return out_of_memory();
    if (a == Answer::ABANDONED) return false;
    bool right = std::strcmp(proposed[i].get(), answers[i].get()) == 0;
    length = next_length(length, right, max_length);
  }

  const char* proposed_texts[LONGEST_NUMBER];
  const char* answer_texts[LONGEST_NUMBER];
  for (int i = 0; i < LONGEST_NUMBER; ++i) {
    proposed_texts[i] = proposed[i].get();
    answer_texts[i] = answers[i].get();
  }
  show_results(proposed_texts, answer_texts, plays, first_length, max_length);
  session_summary_add_game(proposed_texts, answer_texts, plays, first_length, max_length);
  history_add_game(proposed_texts, answer_texts, plays, first_length, max_length);
  return ask_yes_no(AGAIN_QUESTION);
}

void make_random_number(char* buffer, uint8_t length) {
  if (length == 0) {  // room for the terminator only
    buffer[0] = '\0';
    return;
  }
  buffer[0] = static_cast<char>('1' + std::rand() % 9);
  for (int i = 1; i < length; ++i) buffer[i] = static_cast<char>('0' + std::rand() % 10);
  buffer[length] = '\0';
}
