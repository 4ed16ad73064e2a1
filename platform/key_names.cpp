#include "platform/key_names.h"

namespace {

struct KeyName {
  KeyCode code;
  const char* name;
};

// The help lines' words; Ins, which no help line names, as the help page of
// the keys writes it.
constexpr KeyName KEY_NAMES[] = {
    {KEY_ENTER, "ENTER"},    {KEY_ESC, "ESC"},
    {KEY_SPACE, "ESPACIO"},  {KEY_BACKSPACE, "RETROCESO"},
    {KEY_DEL, "SUPRIMIR"},   {KEY_INS, "INSERT"},
    {KEY_LEFT, "IZQUIERDA"}, {KEY_RIGHT, "DERECHA"},
    {KEY_UP, "ARRIBA"},      {KEY_DOWN, "ABAJO"},
    {KEY_HOME, "INICIO"},    {KEY_END, "FIN"},
    {KEY_PGUP, "REPAG"},     {KEY_PGDN, "AVPAG"},
    {KEY_F4, "F4"},          {KEY_F5, "F5"},
};

constexpr int FIRST_CHARACTER = 33;  // after Space, which has its name
constexpr int LAST_CHARACTER = 254;

// Every character from 33 to 254 as a string of its own.
constexpr auto make_character_names() {
  struct Names {
    char text[LAST_CHARACTER - FIRST_CHARACTER + 1][2];
  } r{};
  for (int c = FIRST_CHARACTER; c <= LAST_CHARACTER; ++c)
    r.text[c - FIRST_CHARACTER][0] = static_cast<char>(c);
  return r;
}

constexpr auto CHARACTER_NAMES = make_character_names();

}  // namespace

const char* key_name(KeyCode code) {
  for (const KeyName& k : KEY_NAMES)
    if (k.code == code) return k.name;
  if (code >= FIRST_CHARACTER && code <= LAST_CHARACTER)
    return CHARACTER_NAMES.text[code - FIRST_CHARACTER];
  return nullptr;
}
