#include "app/help.h"

#include <cstdint>

#include "app/help_texts.h"
#include "app/screen_layout.h"
#include "platform/colours.h"
#include "toolkit/menus.h"
#include "toolkit/message_lines.h"
#include "toolkit/screen.h"

namespace {

// The topic menu's rectangle, under the introduction.
constexpr uint8_t TOPICS_TOP = 11, TOPICS_LEFT = 29, TOPICS_BOTTOM = 14, TOPICS_RIGHT = 52;

void clear_work_area() {
  clear_box(BLACK, WORK_TOP, WORK_LEFT, WORK_BOTTOM, WORK_RIGHT);
}

void write_help_text(const HelpText& text) {
  set_colours(BLACK, LIGHT_GREY);
  for (int i = 0; text.lines[i]; ++i) {
    if (!*text.lines[i]) continue;
    place_cursor(text.first_row + i, text.column);
    put_text(text.lines[i]);
  }
}

}  // namespace

// Each page returns to the menu with the next topic selected, so Enter walks
// through the pages in order; after the last one the menu starts over.
void run_help() {
  int32_t topic = 1;
  for (;;) {
    clear_work_area();
    write_help_text(HELP_INTRODUCTION);
    int32_t chosen =
        menu_list(TOPICS_TOP, TOPICS_LEFT, TOPICS_BOTTOM, TOPICS_RIGHT, HELP_TOPIC_ITEMS, topic);
    clear_work_area();
    if (chosen < 1 || chosen > HELP_TOPIC_COUNT) return;
    write_help_text(HELP_PAGES[chosen - 1]);
    show_notice_any_key("");
    topic = chosen < HELP_TOPIC_COUNT ? chosen + 1 : 1;
  }
}
