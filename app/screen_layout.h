// The bands of the screen that every screen of the game keeps to, and the
// notice for memory that runs out. Row 0 holds the toolkit's title line and
// rows 22 and 23 its message lines; row 24 is not used.
#pragma once

#include "toolkit/message_lines.h"

// The frame of the main menu bar, whose items stand on its middle row.
inline constexpr int MENU_BAR_TOP = 1, MENU_BAR_ROW = 2, MENU_BAR_BOTTOM = 3;
inline constexpr int MENU_BAR_LEFT = 0, MENU_BAR_RIGHT = 79;

// The work area between the menu bar's frame and the message lines.
inline constexpr int WORK_TOP = MENU_BAR_BOTTOM + 1, WORK_LEFT = 0,
                     WORK_BOTTOM = MESSAGE_FIRST_ROW - 1, WORK_RIGHT = 79;

// The game's large frame, over the menu bar's frame and the work area, and
// the inside of it.
inline constexpr int GAME_FRAME_TOP = MENU_BAR_TOP, GAME_FRAME_LEFT = 0,
                     GAME_FRAME_BOTTOM = WORK_BOTTOM, GAME_FRAME_RIGHT = 79;
inline constexpr int GAME_INSIDE_TOP = GAME_FRAME_TOP + 1, GAME_INSIDE_LEFT = GAME_FRAME_LEFT + 1,
                     GAME_INSIDE_BOTTOM = GAME_FRAME_BOTTOM - 1,
                     GAME_INSIDE_RIGHT = GAME_FRAME_RIGHT - 1;

inline constexpr const char* NO_MEMORY_NOTICE = "Falta memoria";
