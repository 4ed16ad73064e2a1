// The bands of the screen that every screen of the game keeps to, and the
// notice for memory that runs out.
#pragma once

// The work area between the menu bar's frame and the message lines.
inline constexpr int WORK_TOP = 4, WORK_LEFT = 0, WORK_BOTTOM = 21, WORK_RIGHT = 79;

// Inside the game's large frame, which runs along rows 1 and 21 and columns 0 and 79.
inline constexpr int GAME_INSIDE_TOP = 2, GAME_INSIDE_LEFT = 1, GAME_INSIDE_BOTTOM = 20,
                     GAME_INSIDE_RIGHT = 78;

inline constexpr const char* NO_MEMORY_NOTICE = "Falta memoria";
