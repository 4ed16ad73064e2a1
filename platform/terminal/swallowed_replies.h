// The terminal's replies and reports that can be longer than any key
// sequence, which the key decoder swallows a byte at a time without keeping
// them: the strings (OSC, DCS, APC and PM, of any length), up to the BEL or
// the Esc that ends them (the Esc of ST, whose backslash then makes Alt with
// a key the PC lacks), and the three coordinates of a mouse report after its
// "CSI M", a byte each or, in the UTF-8 extended form, a character each.
#pragma once

#include <cstdint>

enum SwallowedReplyKind : uint8_t { REPLY_NONE, REPLY_STRING, REPLY_MOUSE };

struct SwallowedReply {
  uint8_t kind;          // SwallowedReplyKind
  int coordinates_left;  // of a mouse report
  bool lead;             // the coordinate begun may be a UTF-8 character of two bytes
};

enum SwallowedStep : uint8_t {
  REPLY_TAKES_IT,      // the byte is the reply's (which it may end)
  REPLY_ENDED_BEFORE,  // the reply ended before the byte, which counts by itself
};

void swallowed_reply_start(SwallowedReply& r, SwallowedReplyKind kind);
// Takes the next byte; once the reply has ended its kind is REPLY_NONE.
SwallowedStep swallowed_reply_take(SwallowedReply& r, unsigned char byte);
