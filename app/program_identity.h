// Who the program is: the texts of the title line, the help pages and the
// answer to --version. The release's version comes from the build
// (MEMORILUX_VERSION, the project's version); the title line shows its own.
#pragma once

inline constexpr const char* PROGRAM_NAME = "Memorilux";
inline constexpr const char* TITLE_VERSION = "2.1";  // a text of the title line
inline constexpr const char* PROGRAM_AUTHOR = "Autorix";
inline constexpr const char* PROGRAM_DATE = "Marzo 1998";

// The licence's terms (LICENSE: the MIT licence) in two lines, as the help
// page and --version give them. In UTF-8; the help page converts them to
// code page 437.
inline constexpr char PROGRAM_LICENCE_LINE_1[] =
    "Licencia MIT: puedes usar, copiar, modificar, distribuir y vender este";
inline constexpr char PROGRAM_LICENCE_LINE_2[] =
    "programa si las copias llevan su aviso de autor y licencia. Sin garantía.";
