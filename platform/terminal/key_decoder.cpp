#include "platform/terminal/key_decoder.h"

#include <cstring>

#include "platform/cp437.h"
#include "platform/terminal/key_report.h"
#include "platform/terminal/key_tables.h"

namespace {

constexpr unsigned char ESC = 0x1B;
constexpr unsigned char DEL = 0x7F;
constexpr unsigned char CSI_INTRODUCER = '[';
constexpr unsigned char SS3_INTRODUCER = 'O';
// Strings: operating system commands, device control, application program
// commands and privacy messages. Esc with ], _ or ^ is no PC key, but Esc P
// is Alt-P: a device control string is told from it by the parameter or
// intermediate byte that follows at once.
constexpr unsigned char OSC_INTRODUCER = ']', DCS_INTRODUCER = 'P', APC_INTRODUCER = '_',
                        PM_INTRODUCER = '^';
// CSI M with no parameter starts a mouse report whose coordinates follow raw.
constexpr unsigned char MOUSE_FINAL = 'M';
// rxvt ends Shift with an editing key in '$' ("CSI 2 $"); after anything but
// one number the byte is an intermediate, as in a mode report ("CSI ? 1 ; 2 $ y").
constexpr unsigned char RXVT_SHIFT_FINAL = '$';
constexpr int SWALLOWED = 0;  // a sequence understood as no key at all
constexpr int REPORT = -1;    // a sequence decoded as a key report or a terminal's answer
constexpr int STRING = -2;    // the start of a string, swallowed up to its end
constexpr int MOUSE = -3;     // the start of a mouse report, its coordinates swallowed

struct FinalKey {
  unsigned char final_byte;
  int code;
};

// SS3 only: the numeric keypad in application mode gives its characters.
constexpr FinalKey KEYPAD_KEYS[] = {
    {'M', KEY_ENTER}, {'I', KEY_TAB}, {'X', '='}, {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'},
    {'n', '.'},       {'o', '/'},     {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'},
    {'u', '5'},       {'v', '6'},     {'w', '7'}, {'x', '8'}, {'y', '9'},
};

// rxvt ends the numbers of CSI n ~ in $, ^ or @ for Shift, Ctrl and both.
constexpr unsigned char NUMBER_FINALS[] = {'~', '$', '^', '@'};

// The Linux console's F1-F5: CSI [ A to CSI [ E.
constexpr unsigned char LINUX_F_FIRST = 'A', LINUX_F_LAST = 'E';
constexpr int LINUX_F_FIRST_NUMBER = 1;  // CSI [ A is F1

// Parameters above this can't name a key; the cap keeps the sum from overflowing.
constexpr int PARAMETER_LIMIT = 1000;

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
// Parameters that begin with one of < = > ? are private: the terminal's replies.
bool is_private_marker(unsigned char c) {
  return c >= 0x3C && c <= 0x3F;
}
bool is_one_number(const unsigned char* p, int length) {
  for (int i = 0; i < length; ++i)
    if (p[i] < '0' || p[i] > '9') return false;
  return length > 0;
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

int find_keypad(unsigned char final_byte) {
  for (const FinalKey& k : KEYPAD_KEYS)
    if (k.final_byte == final_byte) return k.code;
  return SWALLOWED;
}

// The first two parameters of a sequence whose parameters are digits and
// ';' only ("" gives none, "1;5" gives 1 and 5); false for any other form
// (private or colon parameters belong to terminal replies, never to keys).
struct Parameters {
  int count;
  int values[2];
};

bool read_parameters(const unsigned char* p, int length, Parameters& out) {
  out = Parameters{0, {0, 0}};
  for (int i = 0; i < length; ++i) {
    if (p[i] == ';') {
      if (out.count == 0) out.count = 1;  // an empty first parameter
      ++out.count;
    } else if (p[i] < '0' || p[i] > '9') {
      return false;
    } else {
      if (out.count == 0) out.count = 1;
      int at = out.count - 1;
      if (at < 2 && out.values[at] < PARAMETER_LIMIT)
        out.values[at] = out.values[at] * 10 + (p[i] - '0');
    }
  }
  return true;
}

// xterm's modifier parameter: 1 plus the modifiers' bits.
PcModifiers modifiers_of(int parameter) {
  return key_modifiers(parameter > 1 ? parameter - 1 : 0);
}

// rxvt's finals after a number: Shift, Ctrl, or both.
PcModifiers rxvt_modifiers(unsigned char final_byte) {
  return PcModifiers{final_byte == '$' || final_byte == '@', final_byte == '^' || final_byte == '@',
                     false};
}

// The modifiers, with Alt where an Esc came before the sequence.
PcModifiers with_alt(PcModifiers held, bool alt) {
  held.alt = held.alt || alt;
  return held;
}

int decode_csi(const unsigned char* params, int length, unsigned char final_byte, bool alt) {
  Parameters p;
  if (!read_parameters(params, length, p)) return SWALLOWED;
  if (final_byte == '~')
    return key_for_number(p.values[0], with_alt(modifiers_of(p.values[1]), alt));
  if (is_number_final(final_byte))
    return key_for_number(p.values[0], with_alt(rxvt_modifiers(final_byte), alt));
  if (p.values[0] > 1) return SWALLOWED;
  return key_for_letter(final_byte, false, with_alt(modifiers_of(p.values[1]), alt));
}

// Old xterms put the modifier parameter alone after SS3 ("Esc O 5 A"). The
// keypad's characters have no Alt form.
int decode_ss3(const unsigned char* params, int length, unsigned char final_byte, bool alt) {
  Parameters p;
  if (!read_parameters(params, length, p)) return SWALLOWED;
  int modifier = p.count >= 2 ? p.values[1] : p.values[0];
  int code = key_for_letter(final_byte, true, with_alt(modifiers_of(modifier), alt));
  return code != SWALLOWED || alt ? code : find_keypad(final_byte);
}

// What the bytes of an escape sequence (s[0] is Esc) come to so far.
struct Verdict {
  bool complete;
  int code;  // SWALLOWED when the bytes make no key
  int used;  // bytes the verdict takes; the rest are fed again
};

constexpr Verdict INCOMPLETE = {false, SWALLOWED, 0};

// alt: an Esc came before the sequence, as rxvt sends Alt with a key.
Verdict classify_csi(const unsigned char* s, int n, bool protocol, bool alt) {
  if (n == 2) return INCOMPLETE;
  if (s[2] == CSI_INTRODUCER) {
    if (n == 3) return INCOMPLETE;
    if (s[3] >= LINUX_F_FIRST && s[3] <= LINUX_F_LAST) {
      PcKey key = pc_function_key(s[3] - LINUX_F_FIRST + LINUX_F_FIRST_NUMBER);
      return {true, pc_key_code(key, PcModifiers{false, false, alt}), 4};
    }
    return is_final(s[3]) ? Verdict{true, SWALLOWED, 4} : Verdict{true, SWALLOWED, 3};
  }
  for (int i = 2; i < n; ++i) {
    unsigned char c = s[i];
    if (c == RXVT_SHIFT_FINAL && !is_one_number(s + 2, i - 2)) continue;
    if (c == MOUSE_FINAL && i == 2) return {true, MOUSE, 3};
    if (is_final(c) && key_report_is_one(s + 2, i - 2, c, protocol)) return {true, REPORT, i + 1};
    if (is_final(c) || is_number_final(c)) return {true, decode_csi(s + 2, i - 2, c, alt), i + 1};
    if (!is_parameter(c) && !is_intermediate(c)) return {true, SWALLOWED, i};
  }
  return INCOMPLETE;
}

Verdict classify_ss3(const unsigned char* s, int n, bool alt) {
  for (int i = 2; i < n; ++i) {
    unsigned char c = s[i];
    if ((c >= '0' && c <= '9') || c == ';') continue;
    if (is_final(c)) return {true, decode_ss3(s + 2, i - 2, c, alt), i + 1};
    return {true, SWALLOWED, i};
  }
  return INCOMPLETE;
}

Verdict classify_escape(const unsigned char* s, int n, bool protocol) {
  if (n == 1) return INCOMPLETE;
  unsigned char b = s[1];
  if (b == CSI_INTRODUCER) return classify_csi(s, n, protocol, false);
  if (b == SS3_INTRODUCER) return classify_ss3(s, n, false);
  // rxvt sends Alt with a cursor, editing or function key as Esc before the
  // key's sequence; before anything else a second Esc is a key of its own.
  if (b == ESC) {
    if (n == 2) return INCOMPLETE;
    Verdict key = INCOMPLETE;
    if (s[2] == CSI_INTRODUCER) key = classify_csi(s + 1, n - 1, protocol, true);
    if (s[2] == SS3_INTRODUCER) key = classify_ss3(s + 1, n - 1, true);
    if (s[2] == CSI_INTRODUCER || s[2] == SS3_INTRODUCER) {
      if (!key.complete) return INCOMPLETE;
      if (key.code > 0) return {true, key.code, key.used + 1};
    }
    return {true, KEY_ESC, 1};
  }
  if (b == OSC_INTRODUCER || b == APC_INTRODUCER || b == PM_INTRODUCER || b == DCS_INTRODUCER) {
    if (n == 2) return INCOMPLETE;
    bool dcs_start = is_parameter(s[2]) || is_intermediate(s[2]);
    if (b != DCS_INTRODUCER || dcs_start) return {true, STRING, 2};
  }
  // Alt with a printable character; only letters and digits are PC keys.
  if (b >= 0x20 && b < DEL) return {true, key_for_alt(b), 2};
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

// What the terminal answered: the protocol's flags or its device attributes.
void note_answer(KeyDecoder& d, const KeyAnswer& a) {
  if (a.attributes) {
    ++d.attributes_answers;
    return;
  }
  d.flags_answered = true;
  d.flags_answer = a.flags;
}

// A complete report or answer: s[0] is Esc, s[n - 1] its final byte.
void take_report(KeyDecoder& d, const unsigned char* s, int n, Output& o) {
  const unsigned char* params = s + 2;
  int length = n - 3;
  unsigned char final_byte = s[n - 1];
  KeyAnswer a;
  if (key_report_read_answer(params, length, final_byte, a)) {
    note_answer(d, a);
    return;
  }
  KeyReport r;
  if (!key_report_read(params, length, final_byte, r)) return;
  key_report_note_caps_lock(r, d.caps_lock_known, d.caps_lock);
  int codes[KEY_REPORT_CODES_MAX];
  int n_codes = key_report_codes(r, codes);
  for (int i = 0; i < n_codes; ++i) emit(o, codes[i]);
}

void take_byte(KeyDecoder& d, unsigned char b, Output& o);

// Gives the verdict's code and feeds again the bytes after the ones it used.
void settle(KeyDecoder& d, const Verdict& v, Output& o) {
  unsigned char rest[KEY_PENDING_MAX];
  int rest_length = d.pending_length - v.used;
  std::memcpy(rest, d.pending + v.used, rest_length);
  if (v.code == REPORT)
    take_report(d, d.pending, v.used, o);
  else if (v.code == STRING)
    swallowed_reply_start(d.reply, REPLY_STRING);
  else if (v.code == MOUSE)
    swallowed_reply_start(d.reply, REPLY_MOUSE);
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

// Whether the pending bytes begin a reply of the terminal's: a private CSI.
bool pending_is_reply(const KeyDecoder& d) {
  return d.pending_length >= 3 && d.pending[0] == ESC && d.pending[1] == CSI_INTRODUCER &&
         is_private_marker(d.pending[2]);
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
  } else if (timed_out && d.pending_length >= 2 && d.pending[1] == ESC) {
    // An Esc before what may have begun a key's sequence: a key of its own.
    emit(o, KEY_ESC);
    std::memmove(d.pending, d.pending + 1, --d.pending_length);
    resolve_escape(d, true, o);
  } else if (timed_out) {
    // Esc alone, or with the one byte an Alt key sends (Esc P, Esc O).
    if (d.pending_length == 1) emit(o, KEY_ESC);
    if (d.pending_length == 2) emit(o, key_for_alt(d.pending[1]));
    clear_pending(d);
  } else if (d.pending_length == KEY_PENDING_MAX) {
    d.discarding_reply = pending_is_reply(d);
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
  emit(o, valid ? key_for_character(c) : KEY_UNMAPPABLE);
}

void start_pending(KeyDecoder& d, unsigned char b) {
  d.pending[0] = b;
  d.pending_length = 1;
}

void take_byte(KeyDecoder& d, unsigned char b, Output& o) {
  if (d.reply.kind != REPLY_NONE && swallowed_reply_take(d.reply, b) == REPLY_TAKES_IT) return;
  if (d.discarding) {
    if (is_parameter(b) || is_intermediate(b)) return;
    d.discarding = d.discarding_reply = false;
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
    emit(o, key_for_byte(b));
  else
    emit(o, KEY_UNMAPPABLE);
}

// Something the pause decides: a lone Esc, a sequence or a UTF-8 character.
bool waiting(const KeyDecoder& d) {
  return (d.pending_length > 0 && !pending_is_reply(d)) || (d.discarding && !d.discarding_reply);
}

// A reply of the terminal's begun, which no Esc pause ends.
bool holding_reply(const KeyDecoder& d) {
  return d.reply.kind != REPLY_NONE || pending_is_reply(d) || (d.discarding && d.discarding_reply);
}

// A reply cut short is given up once the terminal has been silent too long.
void give_up_reply(KeyDecoder& d) {
  d.reply.kind = REPLY_NONE;
  if (pending_is_reply(d)) clear_pending(d);
  if (d.discarding_reply) d.discarding = d.discarding_reply = false;
}

bool answer_due(const KeyDecoder& d) {
  return d.attributes_answers < d.attributes_expected;
}

// When what waits must be decided: after the Esc pause, or, for an Esc or
// "Esc [" that may be where an answer due was split, once that is due.
uint64_t deadline(const KeyDecoder& d) {
  uint64_t at = d.last_byte_ms + KEY_SEQUENCE_TIMEOUT_MS;
  bool may_start_answer = d.pending_length >= 1 && d.pending_length <= 2 && d.pending[0] == ESC &&
                          (d.pending_length == 1 || d.pending[1] == CSI_INTRODUCER);
  if (may_start_answer && answer_due(d) && d.answers_due_ms > at) at = d.answers_due_ms;
  return at;
}

bool due(const KeyDecoder& d, uint64_t now_ms) {
  return waiting(d) && now_ms >= deadline(d);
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

void key_decoder_expect_attributes(KeyDecoder& d, uint64_t due_ms) {
  ++d.attributes_expected;
  d.answers_due_ms = due_ms;
}

void key_decoder_forget_answers(KeyDecoder& d) {
  d.attributes_expected = d.attributes_answers;
}

bool key_decoder_answer_due(const KeyDecoder& d) {
  return answer_due(d);
}

int key_decoder_feed(KeyDecoder& d, unsigned char byte, uint64_t now_ms,
                     int out[KEY_DECODER_MAX_OUT]) {
  Output o{out, 0};
  expire(d, now_ms, o);  // what waited too long ends before this byte counts
  if (holding_reply(d) && now_ms > d.last_byte_ms + KEY_REPLY_PAUSE_MAX_MS) give_up_reply(d);
  take_byte(d, byte, o);
  if (waiting(d) || holding_reply(d)) d.last_byte_ms = now_ms;
  return o.count;
}

int key_decoder_wait_ms(const KeyDecoder& d, uint64_t now_ms) {
  if (!waiting(d)) return -1;
  uint64_t at = deadline(d);
  return now_ms >= at ? 0 : static_cast<int>(at - now_ms);
}

bool key_decoder_idle(const KeyDecoder& d) {
  return !waiting(d) && !holding_reply(d);
}

int key_decoder_expire(KeyDecoder& d, uint64_t now_ms, int out[KEY_DECODER_MAX_OUT]) {
  Output o{out, 0};
  expire(d, now_ms, o);
  return o.count;
}
