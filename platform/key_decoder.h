// Turns the bytes a terminal sends into the PC's key codes (1-255 code page
// 437, 256 + scan code for extended keys). Fed one byte at a time with the
// time it arrived; a lone Esc is told from the start of a sequence by a short
// pause. This is the only place that knows terminal key sequences.
#pragma once

#include <cstdint>

// How long a pending Esc (or an unfinished sequence) may wait for its next byte.
inline constexpr int KEY_SEQUENCE_TIMEOUT_MS = 25;
inline constexpr int KEY_DECODER_MAX_OUT = 8;  // codes one call can produce

struct KeySequence {
  char bytes[24];
  int code;
};

struct KeyDecoder {
  unsigned char pending[40];  // bytes of an unfinished sequence or UTF-8 character
  int pending_length;
  uint64_t pending_since_ms;
  KeySequence learned[64];  // sequences from the terminal's description
  int learned_count;
};

void key_decoder_reset(KeyDecoder& d);
// Adds a sequence (for example from terminfo) for a key code; false when full.
bool key_decoder_learn(KeyDecoder& d, const char* sequence, int code);
// Feeds one byte; returns how many codes were completed into out.
int key_decoder_feed(KeyDecoder& d, unsigned char byte, uint64_t now_ms,
                     int out[KEY_DECODER_MAX_OUT]);
// Milliseconds until key_decoder_expire must be called, or -1 when nothing waits.
int key_decoder_wait_ms(const KeyDecoder& d, uint64_t now_ms);
// Ends what waits too long: a lone Esc is delivered, an unfinished sequence dropped.
int key_decoder_expire(KeyDecoder& d, uint64_t now_ms, int out[KEY_DECODER_MAX_OUT]);
