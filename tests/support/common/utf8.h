// UTF-8 made by the tests themselves, to set beside what the program and the
// terminals give them.
#pragma once

#include <string>

// Appends one character (any of Unicode's) to out in UTF-8.
void append_utf8(std::string& out, char32_t c);
