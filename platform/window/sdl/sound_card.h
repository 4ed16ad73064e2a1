// Tones through SDL audio, on a thread of the sound card's own. Starting SDL's
// audio and opening its device take as long as the sound server cares to
// answer (half a minute for one that hangs), so the caller never waits on
// them: a tone the card can't take at once goes unplayed, and the caller
// rings the bell or stays silent. The device is opened at the first tone and
// closed again once it has been quiet for a while, so silence costs nothing.
#pragma once

// How long a tone waits for a card that is being opened: one whose server
// answers opens in a few milliseconds. A tone shorter than that waits no
// longer than itself.
inline constexpr unsigned SOUND_CARD_OPEN_GRACE_MS = 50;

// Hands a tone of exactly that length to the sound card. True when the card
// plays it; false when there is none or it isn't ready (still opening after
// the grace, or held up in its server), at once when it is known to be so.
bool sound_card_tone(unsigned hertz, unsigned milliseconds);

// The program ends: nothing more is started on the card, and nothing waits
// for its thread, which may be held up in the sound server.
void sound_card_close();

// Whether the card's thread was started: SDL's audio is then its own, and
// SDL's teardown (which would close the device and wait for it) must leave it.
bool sound_card_started();
