// Who the program is: the texts of the title line, the help pages and the
// answer to --version.
#pragma once

inline constexpr const char* PROGRAM_NAME = "Memorilux";
inline constexpr const char* PROGRAM_VERSION = "2.1";
inline constexpr const char* PROGRAM_AUTHOR = "Autorix";
inline constexpr const char* PROGRAM_DATE = "Marzo 1998";
