// The window edition and the sound card, loaded only when wanted, so that the
// terminal edition never pays for SDL.
#pragma once

// True when the program was started with neither standard input nor standard
// output a terminal but with a graphical display, as a desktop launcher does.
bool window_wanted_by_default();

// Opens the window and installs its device; false with a message when the
// window module is missing, damaged or of another version, or no window can
// be opened.
bool window_device_open(const char** error_message);
void window_device_close();

// Starts a tone through the sound card for a local session (not over SSH);
// false when there is none or it isn't ready, so the caller rings the bell
// instead. Never waits on the card beyond a brief grace while it opens, at
// most the tone's length; the caller waits through what is left of it.
bool sound_card_tone(unsigned hertz, unsigned milliseconds);
