// Text typed on a desktop (UTF-8, one or more characters composed by its
// keyboard layout) as the key codes of the PC: no window system needed.
#pragma once

// Each character's code page 437 code, or KEY_UNMAPPABLE when the code page
// lacks it. Answers how many codes it stored (at most max).
int typed_text_codes(const char* utf8, int* out, int max);
