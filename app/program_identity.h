// Who the program is: the texts of the title line, the help pages and the
// answer to --version. The release's version comes from the build
// (MEMORILUX_VERSION, the project's version); the title line shows its own.
#pragma once

inline constexpr const char* PROGRAM_NAME = "Memorilux";
inline constexpr const char* TITLE_VERSION = "2.1";  // a text of the title line
inline constexpr const char* PROGRAM_AUTHOR = "Autorix";
inline constexpr const char* PROGRAM_DATE = "Marzo 1998";
