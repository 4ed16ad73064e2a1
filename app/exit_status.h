// Exit statuses of the program; a fatal signal N ends it with 128 + N.
#pragma once

inline constexpr int EXIT_NORMAL = 0;
inline constexpr int EXIT_CANNOT_START = 1;  // not a terminal, an unusable TERM, a failed write
inline constexpr int EXIT_BAD_OPTION = 2;
