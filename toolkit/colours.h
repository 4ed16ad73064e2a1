// The PC's text colours by number, as the console takes them.
#pragma once

inline constexpr int BLACK = 0;
inline constexpr int GREEN = 2;
inline constexpr int RED = 4;
inline constexpr int LIGHT_GREY = 7;
