// Turns the bytes a terminal sends into the PC's key codes (key_codes.h: 1-255
// code page 437, 256 + scan code for extended keys). Fed one byte at a time
// with the time it arrived; a lone Esc is told from the start of a sequence
// by a short pause. With key_report (the keyboard protocol's reports) and
// key_tables (the codes of the forms keys come in), this is the only place
// that knows terminal key sequences.
//
// What it understands: the cursor, editing and function keys as xterm,
// tmux/screen, rxvt and the Linux console send them (CSI n ~, CSI/SS3 letters,
// CSI [ A-E, keypad in application mode), with the modifiers they report
// giving the PC's codes (Ctrl-Right its own, Shift-Right Right's); Esc with a
// letter or digit, or before a key's sequence (rxvt's Alt with a cursor or
// function key), as the PC's Alt key; typed UTF-8 converted to code page 437. Every code it gives
// lies in 1..KEY_CODE_MAX: a character code page 437 lacks is KEY_UNMAPPABLE, and so is each broken
// piece of invalid UTF-8; a sequence it doesn't know is swallowed whole.
//
// The terminal's replies and reports nobody asked for type nothing either:
// mouse reports in every encoding, mode and other private replies ("CSI ?",
// "CSI <" and the like), and OSC, DCS, APC and PM strings of any length. No
// key is sent that way, so a reply begun waits for the rest of it past the
// Esc pause (an introducer alone at the pause is the Alt key a user typed:
// Esc P is Alt-P), kept within KEY_PENDING_MAX bytes (a string or a mouse
// report's coordinates are not kept at all), until its end or a byte it
// can't hold (a control byte, for a string), or until more than
// KEY_REPLY_PAUSE_MAX_MS pass with no byte: a reply cut short swallows no
// key typed after such a pause.
//
// Once the terminal reports keys by the progressive keyboard enhancement
// protocol ("CSI u", as kitty introduced it), those reports give the same
// codes the same keys give otherwise, Esc among them with no wait; releases
// give none, and the Caps Lock bit every report carries is noted. The
// terminal's answers to the protocol's flags query and to the primary device
// attributes request are noted too, never taken as keys.
#pragma once

#include <cstdint>

#include "platform/key_codes.h"
#include "platform/terminal/swallowed_replies.h"

// How long a pending Esc (or an unfinished sequence) may wait for its next byte.
inline constexpr int KEY_SEQUENCE_TIMEOUT_MS = 25;
// The longest pause within a reply of the terminal's: more than a reply split
// across reads takes in practice (over a network, a lost packet sent again
// delays the rest by a few hundred milliseconds), less than a user waits
// before typing again when a reply cut short has swallowed a key.
inline constexpr int KEY_REPLY_PAUSE_MAX_MS = 1000;
inline constexpr int KEY_PENDING_MAX = 64;  // longer sequences are dropped as they come
inline constexpr int KEY_LEARNED_MAX = 64;
inline constexpr int KEY_LEARNED_LENGTH_MAX = 23;
// Codes one call can produce: every code takes at least one byte, and a call
// ends at most the bytes waiting plus the one it is given.
inline constexpr int KEY_DECODER_MAX_OUT = KEY_PENDING_MAX + 2;

struct KeySequence {
  char bytes[KEY_LEARNED_LENGTH_MAX + 1];
  int code;
};

struct KeyDecoder {
  unsigned char pending[KEY_PENDING_MAX];  // an unfinished sequence or UTF-8 character
  int pending_length;
  bool discarding;        // inside a sequence too long to keep: dropped up to its final byte
  bool discarding_reply;  // ...one of the terminal's replies, which no pause ends
  SwallowedReply reply;   // a string or mouse report being swallowed
  uint64_t last_byte_ms;
  KeySequence learned[KEY_LEARNED_MAX];  // sequences from the terminal's description
  int learned_count;
  bool protocol;  // the terminal reports keys by the keyboard enhancement protocol
  // Caps Lock as the protocol's reports tell it, once one has come.
  bool caps_lock_known;
  bool caps_lock;
  // Answers the terminal gave: the protocol's flags ("CSI ? flags u"), noted
  // until the device clears them, and how many device attributes answers
  // ("CSI ? ... c") came.
  bool flags_answered;
  int flags_answer;
  int attributes_answers;
  // Device attributes answers asked for, and until when they are due.
  int attributes_expected;
  uint64_t answers_due_ms;
};

void key_decoder_reset(KeyDecoder& d);
// Adds a sequence (for example from terminfo) for a key code. A learned
// sequence wins over the built-in decoding. False when the table is full or
// the sequence can't be one: not starting with Esc, shorter than 2 or longer
// than KEY_LEARNED_LENGTH_MAX bytes, or a code outside 1..KEY_CODE_MAX.
bool key_decoder_learn(KeyDecoder& d, const char* sequence, int code);
// Reads the keyboard enhancement protocol's key reports from now on (or no
// longer: a report is then a sequence like any other, swallowed).
void key_decoder_use_protocol(KeyDecoder& d, bool on);
// The terminal was asked for its device attributes (after other questions,
// whose answers come before that one). Until the answer comes or due_ms
// passes, an Esc or "Esc [" waits for what follows it, so that an answer
// split there is no Esc key.
void key_decoder_expect_attributes(KeyDecoder& d, uint64_t due_ms);
// The answers asked for that have not come are no longer waited for.
void key_decoder_forget_answers(KeyDecoder& d);
// Whether an answer asked for has not come yet.
bool key_decoder_answer_due(const KeyDecoder& d);
// Feeds one byte; returns how many codes were completed into out.
int key_decoder_feed(KeyDecoder& d, unsigned char byte, uint64_t now_ms,
                     int out[KEY_DECODER_MAX_OUT]);
// Milliseconds until key_decoder_expire must be called, or -1 when nothing waits.
int key_decoder_wait_ms(const KeyDecoder& d, uint64_t now_ms);
// Whether nothing is pending, waiting or being swallowed: the next byte starts afresh.
bool key_decoder_idle(const KeyDecoder& d);
// Ends what waits too long: a lone Esc is delivered, an unfinished sequence
// dropped, an unfinished UTF-8 character given as KEY_UNMAPPABLE.
int key_decoder_expire(KeyDecoder& d, uint64_t now_ms, int out[KEY_DECODER_MAX_OUT]);
