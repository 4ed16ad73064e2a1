// Text typed on the desktop as the PC's key codes.
#include "platform/vga/typed_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_codes.h"

namespace {

struct TextCase {
  const char* name;
  const char* utf8;
  // Expected codes in typing order, one for each character rather than each byte.
  std::vector<int> codes;
};

class TypedText : public ::testing::TestWithParam<TextCase> {};

TEST_P(TypedText, GivesCodePage437Codes) {
  const TextCase& c = GetParam();
  int out[8];
  // The capacity passed must match the array; the longest case needs 3 of the 8 places.
  int n = typed_text_codes(c.utf8, out, 8);
  // Building the vector from n compares the count as well as the codes; for empty text n must be
  // 0.
  EXPECT_EQ(std::vector<int>(out, out + n), c.codes);
}

// In "añ€" the characters take 1, 2 and 3 bytes but give three codes, the last KEY_UNMAPPABLE.
// "\xC3" starts a two-byte sequence that never finishes, and still gives one code.
INSTANTIATE_TEST_SUITE_P(
    Text, TypedText,
    ::testing::Values(TextCase{"Digit", "7", {'7'}}, TextCase{"Letter", "q", {'q'}},
                      TextCase{"EnyeIs164", "ñ", {164}}, TextCase{"CapitalEnye", "Ñ", {165}},
                      TextCase{"ComposedAcute", "á", {160}},
                      TextCase{"InvertedQuestion", "¿", {168}},
                      TextCase{"EuroIsUnmappable", "€", {KEY_UNMAPPABLE}},
                      TextCase{"PictureIsUnmappable", "☺", {KEY_UNMAPPABLE}},
                      TextCase{"SeveralComposed", "añ€", {'a', 164, KEY_UNMAPPABLE}},
                      TextCase{"BrokenByteIsUnmappable", "\xC3", {KEY_UNMAPPABLE}},
                      TextCase{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
