#include "platform/key_decoder.h"

#include <cstring>

#include "platform/cp437.h"

namespace {

constexpr unsigned char ESC = 0x1B;
constexpr unsigned char DEL = 0x7F;
constexpr unsigned char CSI_INTRODUCER = '[';
constexpr unsigned char SS3_INTRODUCER = 'O';
constexpr int SWALLOWED = 0;  // a sequence understood as no key at all
constexpr int REPORT = -1;    // a sequence decoded as a key report or a terminal's answer

struct FinalKey {
  unsigned char final_byte;
  int code;
};

// CSI and SS3 sequences ending in a letter, with no parameter or xterm's
// "1;modifier". Lower-case arrows are rxvt's shifted (CSI) and Ctrl (SS3) ones.
constexpr FinalKey LETTER_KEYS[] = {
    {'A', KEY_UP},        {'B', KEY_DOWN}, {'C', KEY_RIGHT}, {'D', KEY_LEFT},  {'H', KEY_HOME},
    {'F', KEY_END},       {'P', KEY_F1},   {'Q', KEY_F2},    {'R', KEY_F3},    {'S', KEY_F4},
    {'Z', KEY_SHIFT_TAB}, {'a', KEY_UP},   {'b', KEY_DOWN},  {'c', KEY_RIGHT}, {'d', KEY_LEFT},
};

// SS3 only: the numeric keypad in application mode gives its characters.
constexpr FinalKey KEYPAD_KEYS[] = {
    {'M', KEY_ENTER}, {'I', KEY_TAB}, {'X', '='}, {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'},
    {'n', '.'},       {'o', '/'},     {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'},
    {'u', '5'},       {'v', '6'},     {'w', '7'}, {'x', '8'}, {'y', '9'},
};

struct NumberKey {
  int number;
  int code;
};

// CSI n ~ in the vt220/xterm numbering, with rxvt's 7 and 8 for Home and End
// and the old xterm/rxvt 11-14 for F1-F4. rxvt ends the same numbers in $, ^
// or @ for Shift, Ctrl and both.
constexpr NumberKey TILDE_KEYS[] = {
    {1, KEY_HOME}, {2, KEY_INS},  {3, KEY_DEL},  {4, KEY_END},  {5, KEY_PGUP},
    {6, KEY_PGDN}, {7, KEY_HOME}, {8, KEY_END},  {11, KEY_F1},  {12, KEY_F2},
    {13, KEY_F3},  {14, KEY_F4},  {15, KEY_F5},  {17, KEY_F6},  {18, KEY_F7},
    {19, KEY_F8},  {20, KEY_F9},  {21, KEY_F10}, {23, KEY_F11}, {24, KEY_F12},
};
constexpr unsigned char NUMBER_FINALS[] = {'~', '$', '^', '@'};

// The Linux console's F1-F5: CSI [ A to CSI [ E.
constexpr unsigned char LINUX_F_FIRST = 'A', LINUX_F_LAST = 'E';
constexpr KeyCode LINUX_F_KEYS[] = {KEY_F1, KEY_F2, KEY_F3, KEY_F4, KEY_F5};

// Parameters above this can't name a key; the cap keeps the sum from overflowing.
constexpr int PARAMETER_LIMIT = 1000;

// ---- the keyboard enhancement protocol's reports
//   CSI key:shifted:base ; modifiers:event ; text:text... u
//   CSI number ; modifiers:event ~      CSI 1 ; modifiers:event letter
// Modifiers are 1 + these bits; the key is the unshifted character or one of
// the protocol's own numbers.
constexpr unsigned char ANSWER_MARK = '?';
constexpr unsigned char REPORT_FINAL = 'u';
constexpr unsigned char TILDE_FINAL = '~';
constexpr unsigned char ATTRIBUTES_FINAL = 'c';
constexpr char REPORT_LETTERS[] = "ABCDEFHPQRS";
constexpr int MOD_SHIFT = 1, MOD_ALT = 2, MOD_CTRL = 4, MOD_SUPER = 8, MOD_HYPER = 16,
              MOD_META = 32, MOD_CAPS_LOCK = 64;
constexpr int EVENT_PRESS = 1, EVENT_RELEASE = 3;
constexpr int REPORT_FIELDS = 3;     // key, modifiers, text
constexpr int REPORT_SUBFIELDS = 8;  // text code points kept; a longer text is no key
constexpr int UNICODE_LIMIT = 0x110000;
constexpr int PRIVATE_USE_FIRST = 57344, PRIVATE_USE_LAST = 63743;
constexpr int KEY_CAPS_LOCK = 57358;

// Keys reported by number with a 'u' that are no characters. The keypad's
// navigation keys are the keys they stand for, as terminals send them otherwise.
constexpr NumberKey REPORT_KEYS[] = {
    {27, KEY_ESC},     {13, KEY_ENTER},    {9, KEY_TAB},      {127, KEY_BACKSPACE},
    {57417, KEY_LEFT}, {57418, KEY_RIGHT}, {57419, KEY_UP},   {57420, KEY_DOWN},
    {57421, KEY_PGUP}, {57422, KEY_PGDN},  {57423, KEY_HOME}, {57424, KEY_END},
    {57425, KEY_INS},  {57426, KEY_DEL},
};

// The keypad's character keys (KP_0 onwards): their characters, unless the
// report brings the text the keyboard layout gives them.
constexpr int KEYPAD_FIRST = 57399;
constexpr char KEYPAD_CHARACTERS[] = "0123456789./*-+\r=,";
constexpr int KEYPAD_COUNT = static_cast<int>(sizeof KEYPAD_CHARACTERS) - 1;

// What Ctrl with a character key sends as a byte where terminals agree on one;
// Ctrl with another of the ASCII keys that have a legacy form sends the key itself.
struct ControlKey {
  char key;
  unsigned char byte;
};
constexpr ControlKey CONTROL_KEYS[] = {
    {' ', 0},   {'@', 0},  {'2', 0},  {'3', 27},  {'[', 27},  {'4', 28},
    {'\\', 28}, {'5', 29}, {']', 29}, {'6', 30},  {'^', 30},  {'~', 30},
    {'7', 31},  {'/', 31}, {'_', 31}, {'8', 127}, {'?', 127},
};
constexpr char LEGACY_TEXT_KEYS[] = "0123456789`-=[]\\;',./";

bool is_parameter(unsigned char c) {
  return c >= 0x30 && c <= 0x3F;
}
bool is_intermediate(unsigned char c) {
  return c >= 0x20 && c <= 0x2F;
}
bool is_final(unsigned char c) {
  return c >= 0x40 && c <= 0x7E;
}
bool is_number_final(unsigned char c) {
  return std::memchr(NUMBER_FINALS, c, sizeof NUMBER_FINALS);
}
bool is_utf8_continuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// Bytes of the UTF-8 character a byte starts, or 0 when it can't start one.
int utf8_length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

template <int N>
int find_final(const FinalKey (&table)[N], unsigned char final_byte) {
  for (const FinalKey& k : table)
    if (k.final_byte == final_byte) return k.code;
  return SWALLOWED;
}

// The first parameter of a sequence whose parameters are digits and ';' only
// ("" gives 0, "1;5" gives 1), or -1 for any other form (private or colon
// parameters belong to terminal replies, never to keys).
int first_parameter(const unsigned char* p, int length) {
  int value = 0;
  bool in_first = true;
  for (int i = 0; i < length; ++i) {
    if (p[i] == ';') {
      in_first = false;
    } else if (p[i] < '0' || p[i] > '9') {
      return -1;
    } else if (in_first && value < PARAMETER_LIMIT) {
      value = value * 10 + (p[i] - '0');
    }
  }
  return value;
}

int decode_csi(const unsigned char* params, int length, unsigned char final_byte) {
  int first = first_parameter(params, length);
  if (first < 0) return SWALLOWED;
  if (is_number_final(final_byte)) {
    for (const NumberKey& k : TILDE_KEYS)
      if (k.number == first) return k.code;
    return SWALLOWED;
  }
  if (first > 1) return SWALLOWED;
  return find_final(LETTER_KEYS, final_byte);
}

int decode_ss3(const unsigned char* params, int length, unsigned char final_byte) {
  if (first_parameter(params, length) < 0) return SWALLOWED;
  int code = find_final(LETTER_KEYS, final_byte);
  return code != SWALLOWED ? code : find_final(KEYPAD_KEYS, final_byte);
}

// What the bytes of an escape sequence (s[0] is Esc) come to so far.
struct Verdict {
  bool complete;
  int code;  // SWALLOWED when the bytes make no key
  int used;  // bytes the verdict takes; the rest are fed again
};

constexpr Verdict INCOMPLETE = {false, SWALLOWED, 0};

// Whether a complete CSI sequence is read as a key report or an answer
// rather than by the table of legacy keys.
bool is_report(const unsigned char* params, int length, unsigned char final_byte, bool protocol) {
  if (length > 0 && params[0] == ANSWER_MARK)
    return final_byte == REPORT_FINAL || final_byte == ATTRIBUTES_FINAL;
  return protocol && (final_byte == REPORT_FINAL || final_byte == TILDE_FINAL ||
                      std::memchr(REPORT_LETTERS, final_byte, sizeof REPORT_LETTERS - 1));
}

Verdict classify_csi(const unsigned char* s, int n, bool protocol) {
  if (n == 2) return INCOMPLETE;
  if (s[2] == CSI_INTRODUCER) {
    if (n == 3) return INCOMPLETE;
    if (s[3] >= LINUX_F_FIRST && s[3] <= LINUX_F_LAST)
      return {true, LINUX_F_KEYS[s[3] - LINUX_F_FIRST], 4};
    return is_final(s[3]) ? Verdict{true, SWALLOWED, 4} : Verdict{true, SWALLOWED, 3};
  }
  for (int i = 2; i < n; ++i) {
    unsigned char c = s[i];
    // rxvt ends modified keys in '$', which is otherwise an intermediate byte.
    if (is_final(c) && is_report(s + 2, i - 2, c, protocol)) return {true, REPORT, i + 1};
    if (is_final(c) || is_number_final(c)) return {true, decode_csi(s + 2, i - 2, c), i + 1};
    if (!is_parameter(c) && !is_intermediate(c)) return {true, SWALLOWED, i};
  }
  return INCOMPLETE;
}

Verdict classify_ss3(const unsigned char* s, int n) {
  for (int i = 2; i < n; ++i) {
    unsigned char c = s[i];
    if ((c >= '0' && c <= '9') || c == ';') continue;
    if (is_final(c)) return {true, decode_ss3(s + 2, i - 2, c), i + 1};
    return {true, SWALLOWED, i};
  }
  return INCOMPLETE;
}

int alt_key(unsigned char c) {
  if (c >= 'a' && c <= 'z') return ALT_LETTER_KEYS[c - 'a'];
  if (c >= 'A' && c <= 'Z') return ALT_LETTER_KEYS[c - 'A'];
  if (c >= '0' && c <= '9') return ALT_DIGIT_KEYS[c - '0'];
  return SWALLOWED;
}

Verdict classify_escape(const unsigned char* s, int n, bool protocol) {
  if (n == 1) return INCOMPLETE;
  unsigned char b = s[1];
  if (b == CSI_INTRODUCER) return classify_csi(s, n, protocol);
  if (b == SS3_INTRODUCER) return classify_ss3(s, n);
  // Alt with a printable character; only letters and digits are PC keys.
  if (b >= 0x20 && b < DEL) return {true, alt_key(b), 2};
  // Esc, a control byte or a non-ASCII byte after Esc: the Esc was a key of its own.
  return {true, KEY_ESC, 1};
}

struct Output {
  int* codes;
  int count;
};

void emit(Output& o, int code) {
  if (code != SWALLOWED && o.count < KEY_DECODER_MAX_OUT) o.codes[o.count++] = code;
}

void clear_pending(KeyDecoder& d) {
  d.pending_length = 0;
}

int plain_key(unsigned char b) {
  if (b == 0) return KEY_NUL;
  if (b == DEL) return KEY_BACKSPACE;
  return b;
}

// A typed character's code: its code page 437 byte, or KEY_UNMAPPABLE.
int character_key(char32_t c) {
  int cp437 = typed_char_to_cp437(c);
  return cp437 > 0 ? cp437 : KEY_UNMAPPABLE;
}

// ---- key reports

struct ReportFields {
  int values[REPORT_FIELDS][REPORT_SUBFIELDS];  // -1 where a subfield is empty or absent
  int counts[REPORT_FIELDS];                    // subfields present in each field
};

// Splits a report's parameters into fields and subfields; false when they
// can't be a report (another byte, too many fields, a number too large).
bool split_report(const unsigned char* p, int length, ReportFields& f) {
  for (auto& field : f.values)
    for (int& value : field) value = -1;
  f.counts[0] = 1;
  for (int i = 1; i < REPORT_FIELDS; ++i) f.counts[i] = 0;
  int field = 0, sub = 0;
  for (int i = 0; i < length; ++i) {
    unsigned char c = p[i];
    if (c == ';') {
      if (++field == REPORT_FIELDS) return false;
      sub = 0;
      f.counts[field] = 1;
    } else if (c == ':') {
      if (++sub == REPORT_SUBFIELDS) return false;
      f.counts[field] = sub + 1;
    } else if (c >= '0' && c <= '9') {
      int& value = f.values[field][sub];
      value = (value < 0 ? 0 : value * 10) + (c - '0');
      if (value >= UNICODE_LIMIT) return false;
    } else {
      return false;
    }
  }
  return true;
}

struct KeyReport {
  unsigned char final_byte;
  int key;        // the unshifted character, a number of the protocol's, or 1 before a letter
  int shifted;    // the shifted character where the terminal tells it, else 0
  int modifiers;  // MOD_ bits
  int event;      // press, repeat or release
  char32_t text[REPORT_SUBFIELDS];  // what the key types, where the terminal tells it
  int text_length;
};

bool read_report(const unsigned char* p, int length, unsigned char final_byte, KeyReport& r) {
  ReportFields f;
  if (!split_report(p, length, f)) return false;
  r.final_byte = final_byte;
  int absent_key = final_byte == REPORT_FINAL ? 0 : 1;
  r.key = f.values[0][0] >= 0 ? f.values[0][0] : absent_key;
  r.shifted = f.values[0][1] > 0 ? f.values[0][1] : 0;
  r.modifiers = f.values[1][0] > 0 ? f.values[1][0] - 1 : 0;
  r.event = f.values[1][1] > 0 ? f.values[1][1] : EVENT_PRESS;
  r.text_length = 0;
  for (int i = 0; i < f.counts[2]; ++i)
    if (f.values[2][i] > 0) r.text[r.text_length++] = static_cast<char32_t>(f.values[2][i]);
  return true;
}

bool is_caps_lock_key(const KeyReport& r) {
  return r.final_byte == REPORT_FINAL && r.key == KEY_CAPS_LOCK;
}

// Every report carries the lock as it is, except the Caps Lock key's own:
// turning the lock off, kitty reports both its press and its release with the
// bit still set. So once the state is known each press of the key turns it
// over, and its release and repeats tell nothing.
void note_caps_lock(KeyDecoder& d, const KeyReport& r) {
  bool on = (r.modifiers & MOD_CAPS_LOCK) != 0;
  if (is_caps_lock_key(r)) {
    if (r.event != EVENT_PRESS) return;
    d.caps_lock = d.caps_lock_known ? !d.caps_lock : on;
  } else {
    d.caps_lock = on;
  }
  d.caps_lock_known = true;
}

bool is_ascii_letter(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Ctrl with a character key, as the byte terminals send for it.
int control_key(int key) {
  for (const ControlKey& k : CONTROL_KEYS)
    if (k.key == key) return plain_key(k.byte);
  if (key >= 'a' && key <= 'z') return key - 'a' + 1;
  if (key > 0 && key < DEL && std::strchr(LEGACY_TEXT_KEYS, key)) return key;
  return SWALLOWED;  // terminals send no byte for it
}

// Text made of characters only (no control characters) is what the key types.
bool has_printable_text(const KeyReport& r) {
  if (r.text_length == 0) return false;
  for (int i = 0; i < r.text_length; ++i)
    if (r.text[i] < 0x20 || r.text[i] == DEL || (r.text[i] >= 0x80 && r.text[i] < 0xA0))
      return false;
  return true;
}

void emit_text(const KeyReport& r, Output& o) {
  for (int i = 0; i < r.text_length; ++i) emit(o, character_key(r.text[i]));
}

// A character key, with modifiers as terminals send it otherwise: Ctrl gives
// its control byte, Alt the PC's Alt key for a letter or an unshifted digit,
// and a modifier they have no form for (Super, Hyper, Meta, Ctrl with Shift
// or Alt) no key.
void emit_character_key(const KeyReport& r, Output& o) {
  int mods = r.modifiers;
  bool shift = (mods & MOD_SHIFT) != 0;
  bool caps_lock = (mods & MOD_CAPS_LOCK) != 0;
  if (mods & (MOD_SUPER | MOD_HYPER | MOD_META)) return;
  if ((mods & MOD_CTRL) && (mods & (MOD_ALT | MOD_SHIFT))) return;
  if (mods & MOD_ALT) {
    if (r.key < DEL && (is_ascii_letter(r.key) || !shift))
      emit(o, alt_key(static_cast<unsigned char>(r.key)));
    return;
  }
  if (mods & MOD_CTRL) {
    emit(o, control_key(r.key));
    return;
  }
  if (has_printable_text(r)) {
    emit_text(r, o);
    return;
  }
  // No text told: the character follows from the key, Shift and Caps Lock.
  int c = shift && r.shifted ? r.shifted : r.key;
  if (r.key >= 'a' && r.key <= 'z') c = shift != caps_lock ? r.key - 'a' + 'A' : r.key;
  if (c > 0) emit(o, character_key(static_cast<char32_t>(c)));
}

template <int N>
int find_number(const NumberKey (&table)[N], int number) {
  for (const NumberKey& k : table)
    if (k.number == number) return k.code;
  return SWALLOWED;
}

// A key report's code or codes. Keys that type no character drop their
// modifiers as the legacy sequences do, Shift-Tab aside.
void emit_report(const KeyReport& r, Output& o) {
  if (r.final_byte == TILDE_FINAL) {
    emit(o, find_number(TILDE_KEYS, r.key));
    return;
  }
  if (r.final_byte != REPORT_FINAL) {
    emit(o, r.key == 1 ? find_final(LETTER_KEYS, r.final_byte) : SWALLOWED);
    return;
  }
  if (r.key == '\t' && (r.modifiers & MOD_SHIFT)) {
    emit(o, KEY_SHIFT_TAB);
    return;
  }
  if (int code = find_number(REPORT_KEYS, r.key)) {
    emit(o, code);
    return;
  }
  if (r.key >= KEYPAD_FIRST && r.key < KEYPAD_FIRST + KEYPAD_COUNT) {
    bool plain = (r.modifiers & (MOD_ALT | MOD_CTRL | MOD_SUPER | MOD_HYPER | MOD_META)) == 0;
    if (plain && has_printable_text(r))
      emit_text(r, o);
    else
      emit(o, plain_key(static_cast<unsigned char>(KEYPAD_CHARACTERS[r.key - KEYPAD_FIRST])));
    return;
  }
  if (r.key == 0) {  // text that no key typed (composed, for one)
    if (has_printable_text(r)) emit_text(r, o);
    return;
  }
  bool functional = r.key >= PRIVATE_USE_FIRST && r.key <= PRIVATE_USE_LAST;
  // Lock and modifier keys, media keys and the rest of the protocol's own: no key.
  if (functional || r.key < 0x20) return;
  emit_character_key(r, o);
}

// What the terminal answered: the protocol's flags or its device attributes.
void note_answer(KeyDecoder& d, const unsigned char* p, int length, unsigned char final_byte) {
  if (final_byte == ATTRIBUTES_FINAL) {
    ++d.attributes_answers;
    return;
  }
  int flags = first_parameter(p, length);
  d.flags_answered = true;
  d.flags_answer = flags > 0 ? flags : 0;
}

// A complete report or answer: s[0] is Esc, s[n - 1] its final byte.
void take_report(KeyDecoder& d, const unsigned char* s, int n, Output& o) {
  const unsigned char* params = s + 2;
  int length = n - 3;
  unsigned char final_byte = s[n - 1];
  if (length > 0 && params[0] == ANSWER_MARK) {
    note_answer(d, params + 1, length - 1, final_byte);
    return;
  }
  KeyReport r;
  if (!read_report(params, length, final_byte, r)) return;
  note_caps_lock(d, r);
  if (r.event != EVENT_RELEASE) emit_report(r, o);
}

void take_byte(KeyDecoder& d, unsigned char b, Output& o);

// Gives the verdict's code and feeds again the bytes after the ones it used.
void settle(KeyDecoder& d, const Verdict& v, Output& o) {
  unsigned char rest[KEY_PENDING_MAX];
  int rest_length = d.pending_length - v.used;
  std::memcpy(rest, d.pending + v.used, rest_length);
  if (v.code == REPORT)
    take_report(d, d.pending, v.used, o);
  else
    emit(o, v.code);
  clear_pending(d);
  for (int i = 0; i < rest_length; ++i) take_byte(d, rest[i], o);
}

// The code of a learned sequence equal to the pending bytes (0 if none), and
// whether a learned sequence is longer and starts with them.
int match_learned(const KeyDecoder& d, bool* longer) {
  *longer = false;
  for (int i = 0; i < d.learned_count; ++i) {
    const char* seq = d.learned[i].bytes;
    int length = static_cast<int>(std::strlen(seq));
    if (length < d.pending_length || std::memcmp(seq, d.pending, d.pending_length) != 0) continue;
    if (length == d.pending_length) return d.learned[i].code;
    *longer = true;
  }
  return 0;
}

// Decides what the pending escape sequence is after a byte was added, or, at
// the timeout, what it has to be taken as.
void resolve_escape(KeyDecoder& d, bool timed_out, Output& o) {
  // A key report is read as one even where it equals a learned sequence.
  if (d.protocol) {
    Verdict v = classify_escape(d.pending, d.pending_length, true);
    if (v.complete && v.code == REPORT) {
      settle(d, v, o);
      return;
    }
  }
  bool longer = false;
  if (int code = match_learned(d, &longer)) {
    settle(d, {true, code, d.pending_length}, o);
    return;
  }
  if (longer && !timed_out) return;
  Verdict v = classify_escape(d.pending, d.pending_length, d.protocol);
  if (v.complete) {
    settle(d, v, o);
  } else if (timed_out) {
    if (d.pending_length == 1) emit(o, KEY_ESC);
    clear_pending(d);
  } else if (d.pending_length == KEY_PENDING_MAX) {
    clear_pending(d);
    d.discarding = true;
  }
}

// Adds a byte to the pending UTF-8 character; a byte that can't continue it
// ends it as unmappable and starts afresh.
void continue_utf8(KeyDecoder& d, unsigned char b, Output& o) {
  if (!is_utf8_continuation(b)) {
    clear_pending(d);
    emit(o, KEY_UNMAPPABLE);
    take_byte(d, b, o);
    return;
  }
  d.pending[d.pending_length++] = b;
  if (d.pending_length < utf8_length(d.pending[0])) return;
  char32_t c = 0;
  bool valid = utf8_decode(d.pending, d.pending_length, &c) > 0;
  clear_pending(d);
  emit(o, valid ? character_key(c) : KEY_UNMAPPABLE);
}

void start_pending(KeyDecoder& d, unsigned char b) {
  d.pending[0] = b;
  d.pending_length = 1;
}

void take_byte(KeyDecoder& d, unsigned char b, Output& o) {
  if (d.discarding) {
    if (is_parameter(b) || is_intermediate(b)) return;
    d.discarding = false;
    if (is_final(b)) return;
  }
  if (d.pending_length > 0) {
    if (d.pending[0] != ESC) {
      continue_utf8(d, b, o);
      return;
    }
    d.pending[d.pending_length++] = b;
    resolve_escape(d, false, o);
    return;
  }
  if (b == ESC || utf8_length(b) > 0)
    start_pending(d, b);
  else if (b < 0x80)
    emit(o, plain_key(b));
  else
    emit(o, KEY_UNMAPPABLE);
}

bool waiting(const KeyDecoder& d) {
  return d.pending_length > 0 || d.discarding;
}

bool due(const KeyDecoder& d, uint64_t now_ms) {
  return waiting(d) && now_ms >= d.last_byte_ms + KEY_SEQUENCE_TIMEOUT_MS;
}

void expire(KeyDecoder& d, uint64_t now_ms, Output& o) {
  // Bytes fed again after a learned sequence fell through may wait in turn.
  while (due(d, now_ms)) {
    d.discarding = false;
    if (d.pending_length == 0) return;
    if (d.pending[0] == ESC) {
      resolve_escape(d, true, o);
    } else {
      clear_pending(d);
      emit(o, KEY_UNMAPPABLE);
    }
  }
}

}  // namespace

void key_decoder_reset(KeyDecoder& d) {
  std::memset(&d, 0, sizeof d);
}

bool key_decoder_learn(KeyDecoder& d, const char* sequence, int code) {
  if (!sequence || static_cast<unsigned char>(sequence[0]) != ESC) return false;
  size_t length = std::strlen(sequence);
  if (length < 2 || length > KEY_LEARNED_LENGTH_MAX || code < 1 || code > KEY_CODE_MAX)
    return false;
  for (int i = 0; i < d.learned_count; ++i)
    if (std::strcmp(d.learned[i].bytes, sequence) == 0) return true;  // the first one stays
  if (d.learned_count >= KEY_LEARNED_MAX) return false;
  std::memcpy(d.learned[d.learned_count].bytes, sequence, length + 1);
  d.learned[d.learned_count].code = code;
  ++d.learned_count;
  return true;
}

void key_decoder_use_protocol(KeyDecoder& d, bool on) {
  d.protocol = on;
}

int key_decoder_feed(KeyDecoder& d, unsigned char byte, uint64_t now_ms,
                     int out[KEY_DECODER_MAX_OUT]) {
  Output o{out, 0};
  expire(d, now_ms, o);  // what waited too long ends before this byte counts
  take_byte(d, byte, o);
  if (waiting(d)) d.last_byte_ms = now_ms;
  return o.count;
}

int key_decoder_wait_ms(const KeyDecoder& d, uint64_t now_ms) {
  if (!waiting(d)) return -1;
  uint64_t deadline = d.last_byte_ms + KEY_SEQUENCE_TIMEOUT_MS;
  return now_ms >= deadline ? 0 : static_cast<int>(deadline - now_ms);
}

int key_decoder_expire(KeyDecoder& d, uint64_t now_ms, int out[KEY_DECODER_MAX_OUT]) {
  Output o{out, 0};
  expire(d, now_ms, o);
  return o.count;
}
