// A sound card that plays the PC speaker's tones for a device that has none
// of its own (the terminal's bell can't take a pitch). The program's entry
// hands one to the device, so no device needs to know where it comes from.
#pragma once

struct SoundCard {
  // Starts a tone of that length; false when there is no card or it isn't
  // ready, so the device sounds the tone its own way. Never waits on the card
  // beyond a brief grace while it opens, at most the tone's length; the
  // caller waits through what is left of the tone.
  bool (*tone)(unsigned hertz, unsigned milliseconds);
};
