// The key decoder driven as the terminal device drives it, for the decoder's
// tests: bytes fed as one read brings them, and the pause after them let run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal/key_decoder.h"

using KeyCodes = std::vector<int>;

// The codes of bytes fed all at one instant, as one read of the terminal brings them.
KeyCodes decoder_feed(KeyDecoder& d, const std::string& bytes, uint64_t at_ms);
// The codes of what was waiting, given out once the time is at_ms.
KeyCodes decoder_expire(KeyDecoder& d, uint64_t at_ms);
// The codes of one burst of bytes at at_ms, once the pause after it has passed.
KeyCodes decoder_burst(KeyDecoder& d, const std::string& bytes, uint64_t at_ms);
