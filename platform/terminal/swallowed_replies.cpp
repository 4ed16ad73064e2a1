#include "platform/terminal/swallowed_replies.h"

namespace {

constexpr unsigned char BEL = 0x07;
constexpr unsigned char DEL = 0x7F;
constexpr int MOUSE_COORDINATES = 3;  // button, column, row

bool is_control(unsigned char b) {
  return b < 0x20 || b == DEL;
}
bool is_utf8_continuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}
// The lead byte of a two-byte UTF-8 character: coordinates up to 2015.
bool is_two_byte_lead(unsigned char b) {
  return b >= 0xC2 && b <= 0xDF;
}

void end(SwallowedReply& r) {
  r.kind = REPLY_NONE;
}

// No string carries a control character but its end: any other (a key such
// as Enter, Tab or Backspace typed while a string was cut short) ends it and
// counts, and so does Esc, whether it begins ST or a key's sequence.
SwallowedStep take_string_byte(SwallowedReply& r, unsigned char b) {
  if (b == BEL) {
    end(r);
    return REPLY_TAKES_IT;
  }
  if (is_control(b)) {
    end(r);
    return REPLY_ENDED_BEFORE;
  }
  return REPLY_TAKES_IT;
}

void count_coordinate(SwallowedReply& r) {
  if (--r.coordinates_left == 0) end(r);
}

// Each coordinate is 32 + its value: a byte from 32 up, or a UTF-8
// character; a control byte (the Esc of the next report) ends the report.
SwallowedStep take_mouse_byte(SwallowedReply& r, unsigned char b) {
  if (r.lead) {
    r.lead = false;
    count_coordinate(r);  // the lead's character, or the lead byte alone
    if (is_utf8_continuation(b)) return REPLY_TAKES_IT;
    if (r.kind == REPLY_NONE) return REPLY_ENDED_BEFORE;
  }
  if (b < 0x20) {
    end(r);
    return REPLY_ENDED_BEFORE;
  }
  if (is_two_byte_lead(b))
    r.lead = true;
  else
    count_coordinate(r);
  return REPLY_TAKES_IT;
}

}  // namespace

void swallowed_reply_start(SwallowedReply& r, SwallowedReplyKind kind) {
  r.kind = kind;
  r.coordinates_left = MOUSE_COORDINATES;
  r.lead = false;
}

SwallowedStep swallowed_reply_take(SwallowedReply& r, unsigned char byte) {
  if (r.kind == REPLY_STRING) return take_string_byte(r, byte);
  if (r.kind == REPLY_MOUSE) return take_mouse_byte(r, byte);
  return REPLY_ENDED_BEFORE;
}
