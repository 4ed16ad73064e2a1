/*
 * Feeds bytes to the key decoder one at a time with a time given by the caller, so that tests of
 * its timeout need no real waiting, and gathers the resulting codes in one vector.
 */
#include "support/terminal/key_decoding.h"

KeyCodes decoder_feed(KeyDecoder& d, const std::string& bytes, uint64_t at_ms) {
  KeyCodes codes;
  int out[KEY_DECODER_MAX_OUT];
  for (unsigned char b : bytes) {
    int n = key_decoder_feed(d, b, at_ms, out);
    // out is filled anew by each call, so its n codes are copied before the next byte.
    codes.insert(codes.end(), out, out + n);
  }
  return codes;
}

KeyCodes decoder_expire(KeyDecoder& d, uint64_t at_ms) {
  int out[KEY_DECODER_MAX_OUT];
  int n = key_decoder_expire(d, at_ms, out);
  return KeyCodes(out, out + n);
}

KeyCodes decoder_burst(KeyDecoder& d, const std::string& bytes, uint64_t at_ms) {
  KeyCodes codes = decoder_feed(d, bytes, at_ms);
  KeyCodes late = decoder_expire(d, at_ms + KEY_SEQUENCE_TIMEOUT_MS);
  codes.insert(codes.end(), late.begin(), late.end());
  return codes;
}
