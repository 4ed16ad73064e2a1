// The device that shows the screen model on the user's terminal (through terminfo) and
// reads its keyboard.
#pragma once

#include "platform/sound_card.h"

// Checks that standard input and output are a usable terminal and installs the
// device; nothing is drawn until the program sets its video mode. On failure
// returns false with a one-line Spanish message for standard error. The tones
// go to sound_card where it takes them, else (and when it is null) to the
// terminal's bell.
bool terminal_device_open(const SoundCard* sound_card, const char** error_message);

// The same on the terminal whose keys come from in_fd and whose screen is
// out_fd (both the same terminal, or two ends of it; as given, not duplicated
// nor closed). One device at a time: while one is open, this answers true and
// keeps it.
bool terminal_device_open_fds(int in_fd, int out_fd, const SoundCard* sound_card,
                              const char** error_message);

// Gives the terminal back exactly as it was: modes, screen, cursor. Safe to
// call more than once, and called by itself at exit and on fatal signals.
// Afterwards the device may be opened again.
void terminal_device_close();
