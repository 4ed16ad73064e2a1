#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(Cp437, TableAnchorsAndRoundTrip) {
  // A few entries from every region of the table, so a shifted row shows.
  const struct {
    int byte;
    char32_t unicode;
  } anchors[] = {
      {0x01, 0x263A}, {0x1F, 0x25BC}, {0x41, 'A'},    {0x7F, 0x2302}, {0x80, 0x00C7},
      {0x81, 0x00FC}, {0x90, 0x00C9}, {0xA0, 0x00E1}, {0xA4, 0x00F1}, {0xA5, 0x00D1},
      {0xA8, 0x00BF}, {0xAD, 0x00A1}, {0xB3, 0x2502}, {0xBA, 0x2551}, {0xC4, 0x2500},
      {0xC9, 0x2554}, {0xCD, 0x2550}, {0xD2, 0x2565}, {0xDA, 0x250C}, {0xDB, 0x2588},
      {0xE1, 0x00DF}, {0xF8, 0x00B0}, {0xFF, 0x00A0},
  };
  for (const auto& a : anchors) EXPECT_EQ(CP437_TO_UNICODE[a.byte], a.unicode) << a.byte;
  // No two bytes share a character, so every byte comes back.
  for (int b = 1; b < 256; ++b) EXPECT_EQ(unicode_to_cp437(CP437_TO_UNICODE[b], true), b) << b;
}

TEST(Cp437, ControlsAndPicturesAreOnlyMappedWhenAsked) {
  EXPECT_EQ(unicode_to_cp437('\n'), -1);
  EXPECT_EQ(unicode_to_cp437(0x7F), -1);
  EXPECT_EQ(unicode_to_cp437(0x263A), -1);
  EXPECT_EQ(unicode_to_cp437(0x263A, true), 1);
  EXPECT_EQ(unicode_to_cp437(0x2302, true), 0x7F);
  EXPECT_EQ(unicode_to_cp437(0x20AC, true), -1);  // the euro sign has no place
}

// Of the pictures only the house is a character to type; the others would be
// control keys (the bullet of 8 would be Backspace).
TEST(Cp437, TypedCharactersTakeTheHouseAndNoOtherPicture) {
  EXPECT_EQ(typed_char_to_cp437(0x2302), 0x7F);
  for (int b = 1; b < 0x20; ++b) EXPECT_EQ(typed_char_to_cp437(CP437_TO_UNICODE[b]), -1) << b;
  for (int b = 0x20; b < 256; ++b) EXPECT_EQ(typed_char_to_cp437(CP437_TO_UNICODE[b]), b) << b;
  EXPECT_EQ(typed_char_to_cp437(0x7F), -1);
  EXPECT_EQ(typed_char_to_cp437(0x20AC), -1);
}

TEST(Cp437, Utf8Decoding) {
  const struct {
    const char* bytes;
    int length;        // what the decoder answers
    char32_t decoded;  // when the length is not 0
  } cases[] = {
      {"A", 1, 'A'},
      {"\xC3\xB1", 2, 0x00F1},
      {"\xE2\x95\x94", 3, 0x2554},
      {"\xF0\x9F\x98\x80", 4, 0x1F600},
      {"\x80", 0, 0},              // a continuation byte first
      {"\xC3", 0, 0},              // cut short
      {"\xC3\x41", 0, 0},          // not followed by a continuation byte
      {"\xC1\xBF", 0, 0},          // overlong
      {"\xE0\x80\xAF", 0, 0},      // overlong
      {"\xED\xB0\x80", 0, 0},      // a surrogate
      {"\xF4\x90\x80\x80", 0, 0},  // beyond U+10FFFF
      {"\xFF", 0, 0},
  };
  for (const auto& c : cases) {
    char32_t out = 0;
    int n = static_cast<int>(std::strlen(c.bytes));
    EXPECT_EQ(utf8_decode(reinterpret_cast<const unsigned char*>(c.bytes), n, &out), c.length)
        << c.bytes;
    if (c.length) {
      EXPECT_EQ(out, c.decoded);
    }
  }
}

TEST(Cp437, LossyConversionOfSystemText) {
  char out[16];
  utf8_to_cp437_lossy("Año€\x01\xFFz", out, sizeof out);
  EXPECT_EQ(std::string(out), "A\xA4o???z");
  utf8_to_cp437_lossy("Memori.cnf", out, 5);  // room for four and the terminator
  EXPECT_EQ(std::string(out), "Memo");
  std::strcpy(out, "sin tocar");
  utf8_to_cp437_lossy("x", out, 0);
  EXPECT_EQ(std::string(out), "sin tocar");
}

TEST(Cp437, Utf8Encoding) {
  struct Case {
    uint8_t ch;
    const char* utf8;
  };
  const Case cases[] = {
      {0x41, "A"},
      {0x00, " "},
      {0xA4, "\xC3\xB1"} /* ñ */,
      {0x90, "\xC3\x89"} /* É */,
      {0xCD, "\xE2\x95\x90"} /* ═ */,
      {0x01, "\xE2\x98\xBA"} /* ☺ */,
      {0x7F, "\xE2\x8C\x82"} /* ⌂ */,
  };
  for (const Case& c : cases) {
    char out[3];
    int n = cp437_to_utf8(c.ch, out);
    EXPECT_EQ(std::string(out, static_cast<size_t>(n)), c.utf8) << int{c.ch};
  }
}
