// The window edition and the sound card, loaded only when wanted, so that the
// terminal edition never pays for SDL.
#pragma once

#include "platform/sound_card.h"

// True when the program was started with neither standard input nor standard
// output a terminal but with a graphical display, as a desktop launcher does.
bool window_wanted_by_default();

// Opens the window and installs its device; false with a message when the
// window module is missing, damaged or of another version, or no window can
// be opened.
bool window_device_open(const char** error_message);
void window_device_close();

// The sound card for a local session (not over SSH), loaded with the module
// at its first tone: a tone is refused when there is none.
const SoundCard* window_sound_card();
