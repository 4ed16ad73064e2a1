// The values the program promises, written once for every test and apart from
// the constants the product names them with: a test that took its expected
// value from the product would pass whatever the product said. A test that
// checks one of these values fails when the product changes it; a test that
// only needs to recognise a refusal or let a wait pass asks the product.
#pragma once

namespace contract {

struct Tone {
  unsigned hertz;
  unsigned milliseconds;
};

// The PC speaker's tones: a key refused, a red notice.
inline constexpr Tone REFUSED_TONE = {50, 100};
inline constexpr Tone NOTICE_TONE = {100, 1000};

// The VGA's normal cursor in text mode 3: scan lines 13 and 14 of the cell's
// 16.
inline constexpr int VGA_NORMAL_CURSOR_FIRST_LINE = 13;
inline constexpr int VGA_NORMAL_CURSOR_LAST_LINE = 14;

// How long each number of a play is shown.
inline constexpr unsigned NUMBER_SHOWN_MS = 1000;

// How long a lone Esc byte waits for the rest of a sequence before it is the
// Esc key.
inline constexpr int ESC_WAIT_MS = 25;

}  // namespace contract
