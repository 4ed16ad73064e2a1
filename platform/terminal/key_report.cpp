#include "platform/terminal/key_report.h"

#include <cstring>

#include "platform/key_codes.h"
#include "platform/terminal/key_tables.h"

namespace {

constexpr unsigned char DEL = 0x7F;
constexpr unsigned char ANSWER_MARK = '?';
constexpr unsigned char REPORT_FINAL = 'u';
constexpr unsigned char TILDE_FINAL = '~';
constexpr unsigned char ATTRIBUTES_FINAL = 'c';
constexpr char REPORT_LETTERS[] = "ABCDEFHPQRS";
// Modifiers are 1 + these bits; the key is the unshifted character or one of
// the protocol's own numbers.
constexpr int MOD_SHIFT = 1, MOD_ALT = 2, MOD_CTRL = 4, MOD_SUPER = 8, MOD_HYPER = 16,
              MOD_META = 32, MOD_CAPS_LOCK = 64, MOD_NUM_LOCK = 128;
constexpr int EVENT_PRESS = 1, EVENT_RELEASE = 3;
constexpr int REPORT_FIELDS = 3;  // key, modifiers, text
constexpr int REPORT_SUBFIELDS = KEY_REPORT_TEXT_MAX;
constexpr int UNICODE_LIMIT = 0x110000;
constexpr int PRIVATE_USE_FIRST = 57344, PRIVATE_USE_LAST = 63743;
constexpr int KEY_CAPS_LOCK = 57358;

struct NumberKey {
  int number;
  PcKey key;
};

// Keys reported by number with a 'u' that are no characters. The keypad's
// navigation keys are the keys they stand for, as terminals send them otherwise.
constexpr NumberKey REPORT_KEYS[] = {
    {27, PcKey::escape},       {13, PcKey::enter},   {9, PcKey::tab},
    {127, PcKey::backspace},   {57417, PcKey::left}, {57418, PcKey::right},
    {57419, PcKey::up},        {57420, PcKey::down}, {57421, PcKey::page_up},
    {57422, PcKey::page_down}, {57423, PcKey::home}, {57424, PcKey::end},
    {57425, PcKey::insert},    {57426, PcKey::del},
};

// The keypad's character keys (KP_0 onwards): their characters, unless the
// report brings the text the keyboard layout gives them.
constexpr int KEYPAD_FIRST = 57399;
// The keypad's keys as the cursor keys printed on them, reported so while
// Num Lock is off (KP_Left onwards, KP_Begin last): the characters under them.
constexpr int KEYPAD_CURSOR_FIRST = 57417;
constexpr char KEYPAD_CURSOR_CHARACTERS[] = "468293710.5";
constexpr int KEYPAD_CURSOR_COUNT = static_cast<int>(sizeof KEYPAD_CURSOR_CHARACTERS) - 1;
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

// The letters beyond a-z that code page 437 has in both cases, as Unicode.
struct CasePair {
  char32_t small, capital;
};
constexpr CasePair CASE_PAIRS[] = {{U'ñ', U'Ñ'}, {U'ç', U'Ç'}, {U'ä', U'Ä'}, {U'å', U'Å'},
                                   {U'é', U'É'}, {U'æ', U'Æ'}, {U'ö', U'Ö'}, {U'ü', U'Ü'}};

// The symbol keys of Spanish keyboards beyond ASCII, with what Shift gives
// on them (Spain's ¡ and º, Latin America's ¿), for a terminal that reports
// such a key with Shift but neither its text nor its shifted key (kitty 0.26
// tells neither for any key beyond ASCII).
struct ShiftedSymbol {
  char32_t key, shifted;
};
constexpr ShiftedSymbol SHIFTED_SYMBOLS[] = {{U'¡', U'¿'}, {U'º', U'ª'}, {U'¿', U'¡'}};

struct Output {
  int* codes;
  int count;
};

void emit(Output& o, int code) {
  if (code != 0 && o.count < KEY_REPORT_CODES_MAX) o.codes[o.count++] = code;
}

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

bool is_caps_lock_key(const KeyReport& r) {
  return r.final_byte == REPORT_FINAL && r.key == KEY_CAPS_LOCK;
}

bool is_ascii_letter(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The capital of a small letter that code page 437 has in both cases, else 0.
int capital_of(int key) {
  if (key >= 'a' && key <= 'z') return key - 'a' + 'A';
  for (const CasePair& p : CASE_PAIRS)
    if (static_cast<int>(p.small) == key) return static_cast<int>(p.capital);
  return 0;
}

// What Shift gives on a key the report names without its shifted key.
int shifted_of(int key) {
  for (const ShiftedSymbol& s : SHIFTED_SYMBOLS)
    if (static_cast<int>(s.key) == key) return static_cast<int>(s.shifted);
  return key;
}

// Ctrl with a character key, as the byte terminals send for it.
int control_key(int key) {
  for (const ControlKey& k : CONTROL_KEYS)
    if (k.key == key) return key_for_byte(k.byte);
  if (key >= 'a' && key <= 'z') return key_for_byte(static_cast<unsigned char>(key - 'a' + 1));
  if (key > 0 && key < DEL && std::strchr(LEGACY_TEXT_KEYS, key)) return key;
  return 0;  // terminals send no byte for it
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
  for (int i = 0; i < r.text_length; ++i) emit(o, key_for_character(r.text[i]));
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
      emit(o, key_for_alt(static_cast<unsigned char>(r.key)));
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
  int c = !shift ? r.key : r.shifted ? r.shifted : shifted_of(r.key);
  if (int capital = capital_of(r.key)) c = shift != caps_lock ? capital : r.key;
  if (c > 0) emit(o, key_for_character(static_cast<char32_t>(c)));
}

PcKey find_number(int number) {
  for (const NumberKey& k : REPORT_KEYS)
    if (k.number == number) return k.key;
  return PcKey::none;
}

// A press's code or codes. Keys that type no character give the PC's code
// for the key with the modifiers reported.
void emit_press(const KeyReport& r, Output& o) {
  PcModifiers held = key_modifiers(r.modifiers);
  if (r.final_byte == TILDE_FINAL) {
    emit(o, key_for_number(r.key, held));
    return;
  }
  if (r.final_byte != REPORT_FINAL) {
    emit(o, r.key == 1 ? key_for_letter(r.final_byte, false, held) : 0);
    return;
  }
  // Shift reverses Num Lock on the PC: with the lock off, the keypad's digit.
  bool cursor_key_of_keypad =
      r.key >= KEYPAD_CURSOR_FIRST && r.key < KEYPAD_CURSOR_FIRST + KEYPAD_CURSOR_COUNT;
  int others = MOD_ALT | MOD_CTRL | MOD_SUPER | MOD_HYPER | MOD_META | MOD_NUM_LOCK;
  if (cursor_key_of_keypad && (r.modifiers & MOD_SHIFT) && !(r.modifiers & others)) {
    emit(o, KEYPAD_CURSOR_CHARACTERS[r.key - KEYPAD_CURSOR_FIRST]);
    return;
  }
  if (PcKey key = find_number(r.key); key != PcKey::none) {
    emit(o, pc_key_code(key, held));
    return;
  }
  if (r.key >= KEYPAD_FIRST && r.key < KEYPAD_FIRST + KEYPAD_COUNT) {
    bool plain = (r.modifiers & (MOD_ALT | MOD_CTRL | MOD_SUPER | MOD_HYPER | MOD_META)) == 0;
    if (plain && has_printable_text(r))
      emit_text(r, o);
    else
      emit(o, key_for_byte(static_cast<unsigned char>(KEYPAD_CHARACTERS[r.key - KEYPAD_FIRST])));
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

}  // namespace

bool key_report_is_one(const unsigned char* params, int length, unsigned char final_byte,
                       bool protocol) {
  if (length > 0 && params[0] == ANSWER_MARK)
    return final_byte == REPORT_FINAL || final_byte == ATTRIBUTES_FINAL;
  return protocol && (final_byte == REPORT_FINAL || final_byte == TILDE_FINAL ||
                      std::memchr(REPORT_LETTERS, final_byte, sizeof REPORT_LETTERS - 1));
}

bool key_report_read_answer(const unsigned char* params, int length, unsigned char final_byte,
                            KeyAnswer& a) {
  if (length == 0 || params[0] != ANSWER_MARK) return false;
  a.attributes = final_byte == ATTRIBUTES_FINAL;
  a.flags = 0;
  if (!a.attributes) {
    ReportFields f;
    if (split_report(params + 1, length - 1, f) && f.values[0][0] > 0) a.flags = f.values[0][0];
  }
  return true;
}

bool key_report_read(const unsigned char* params, int length, unsigned char final_byte,
                     KeyReport& r) {
  ReportFields f;
  if (!split_report(params, length, f)) return false;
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

// Every report carries the lock as it is, except the Caps Lock key's own:
// turning the lock off, kitty reports both its press and its release with the
// bit still set. So once the state is known each press of the key turns it
// over, and its release and repeats tell nothing.
void key_report_note_caps_lock(const KeyReport& r, bool& known, bool& on) {
  bool bit = (r.modifiers & MOD_CAPS_LOCK) != 0;
  if (is_caps_lock_key(r)) {
    if (r.event != EVENT_PRESS) return;
    on = known ? !on : bit;
  } else {
    on = bit;
  }
  known = true;
}

int key_report_codes(const KeyReport& r, int out[KEY_REPORT_CODES_MAX]) {
  Output o{out, 0};
  if (r.event != EVENT_RELEASE) emit_press(r, o);
  return o.count;
}
