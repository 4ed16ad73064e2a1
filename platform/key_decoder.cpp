#include "platform/key_decoder.h"

#include <cstring>

#include "platform/cp437.h"
#include "platform/device.h"

namespace {
constexpr unsigned char ESC = 27;

int finish_plain(unsigned char b) { return b == 127 ? 8 : b; }
}  // namespace

void key_decoder_reset(KeyDecoder& d) { std::memset(&d, 0, sizeof d); }

bool key_decoder_learn(KeyDecoder& d, const char* sequence, int code) {
  if (d.learned_count >= 64 || !sequence || std::strlen(sequence) >= sizeof d.learned[0].bytes)
    return false;
  std::strcpy(d.learned[d.learned_count].bytes, sequence);
  d.learned[d.learned_count].code = code;
  ++d.learned_count;
  return true;
}

// Minimal decoding: plain bytes, a lone Esc after a pause; sequences swallowed.
int key_decoder_feed(KeyDecoder& d, unsigned char byte, uint64_t now_ms,
                     int out[KEY_DECODER_MAX_OUT]) {
  int n = 0;
  if (d.pending_length == 0) {
    if (byte == ESC) {
      d.pending[d.pending_length++] = byte;
      d.pending_since_ms = now_ms;
      return 0;
    }
    if (byte < 0x80) {
      out[n++] = finish_plain(byte);
      return n;
    }
    d.pending[d.pending_length++] = byte;
    d.pending_since_ms = now_ms;
  } else {
    if (d.pending_length < static_cast<int>(sizeof d.pending)) d.pending[d.pending_length++] = byte;
  }
  if (d.pending[0] != ESC) {
    char32_t c = 0;
    int len = utf8_decode(d.pending, d.pending_length, &c);
    if (len > 0) {
      int b = unicode_to_cp437(c);
      out[n++] = b < 0 ? KEY_UNMAPPABLE : b;
      d.pending_length = 0;
    } else if (d.pending_length >= 4) {
      d.pending_length = 0;
    }
    return n;
  }
  // Esc sequence: ends at a final byte after "[" or "O".
  if (d.pending_length >= 3 && byte >= 0x40 && byte <= 0x7E) d.pending_length = 0;
  return n;
}

int key_decoder_wait_ms(const KeyDecoder& d, uint64_t now_ms) {
  if (d.pending_length == 0) return -1;
  uint64_t due = d.pending_since_ms + KEY_SEQUENCE_TIMEOUT_MS;
  return now_ms >= due ? 0 : static_cast<int>(due - now_ms);
}

int key_decoder_expire(KeyDecoder& d, uint64_t now_ms, int out[KEY_DECODER_MAX_OUT]) {
  if (d.pending_length == 0 || key_decoder_wait_ms(d, now_ms) > 0) return 0;
  int n = 0;
  if (d.pending_length == 1 && d.pending[0] == ESC) out[n++] = ESC;
  d.pending_length = 0;
  return n;
}
