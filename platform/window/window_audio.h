// Tones through SDL audio: the device is opened at the first tone and closed
// again once it has been quiet for a while, so that silence costs nothing.
#pragma once

// Queues a tone of exactly that length; false when no audio device opens
// (then every later call answers false at once).
bool window_audio_tone(unsigned hertz, unsigned milliseconds);
void window_audio_close();
