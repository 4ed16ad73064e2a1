// The keyboard enhancement protocol's key reports ("CSI u", as kitty
// introduced it) and the terminal's answers to the protocol's flags query and
// to the primary device attributes request, read from a complete CSI
// sequence: the bytes between "Esc [" and its final byte, and that byte.
//   CSI key:shifted:base ; modifiers:event ; text:text... u
//   CSI number ; modifiers:event ~      CSI 1 ; modifiers:event letter
//   CSI ? flags u                       CSI ? attributes... c
// A report gives the codes the same key gives without the protocol.
#pragma once

inline constexpr int KEY_REPORT_TEXT_MAX = 8;  // code points of text kept; a longer text is no key
inline constexpr int KEY_REPORT_CODES_MAX = KEY_REPORT_TEXT_MAX;  // codes one report gives

// Whether a complete CSI sequence is an answer, or (where the protocol is in
// use) a key report, rather than a legacy key sequence.
bool key_report_is_one(const unsigned char* params, int length, unsigned char final_byte,
                       bool protocol);

struct KeyAnswer {
  bool attributes;  // the device attributes ("CSI ? ... c"), else the protocol's flags
  int flags;
};
// False when the sequence is no answer.
bool key_report_read_answer(const unsigned char* params, int length, unsigned char final_byte,
                            KeyAnswer& a);

struct KeyReport {
  unsigned char final_byte;
  int key;        // the unshifted character, a number of the protocol's, or 1 before a letter
  int shifted;    // the shifted character where the terminal tells it, else 0
  int modifiers;  // their bits: the modifiers' field less 1
  int event;      // press, repeat or release
  char32_t text[KEY_REPORT_TEXT_MAX];  // what the key types, where the terminal tells it
  int text_length;
};
// False when the parameters can't be a report (another byte, too many
// fields, a number too large, a text too long).
bool key_report_read(const unsigned char* params, int length, unsigned char final_byte,
                     KeyReport& r);

// Caps Lock as the report leaves it, from what was known before it.
void key_report_note_caps_lock(const KeyReport& r, bool& known, bool& on);

// The codes the report gives (none for a release); answers how many.
int key_report_codes(const KeyReport& r, int out[KEY_REPORT_CODES_MAX]);
