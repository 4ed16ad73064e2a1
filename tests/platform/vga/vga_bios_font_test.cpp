// The whole glyph table against the 8x16 font of a VGA BIOS, where Debian's
// vgabios package is installed: its ROM images hold the font table the BIOS
// loads in text mode. Read here at test time only; nothing of it is in the
// program.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/vga/vga_font.h"

namespace {

constexpr const char* BIOS_IMAGE = "/usr/share/vgabios/vgabios-stdvga.bin";
constexpr int TABLE_BYTES = 256 * VGA_GLYPH_HEIGHT;

// The codes whose glyph may still differ from the BIOS's, each with its
// reason. None does.
const std::set<int> ALLOWED_TO_DIFFER = {};

// The capital A as the VGA draws it, by which the table is found in the ROM.
constexpr uint8_t CAPITAL_A[VGA_GLYPH_HEIGHT] = {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE,
                                                 0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00, 0x00};

bool running_in_ci() {
  const char* ci = std::getenv("CI");
  return ci && std::strcmp(ci, "true") == 0;
}

// The 256 glyphs of the ROM's 8x16 table, or nothing if the ROM can't be
// read or holds no such table.
std::vector<uint8_t> bios_font_table(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> rom((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  constexpr size_t A_AT = 'A' * VGA_GLYPH_HEIGHT;
  for (size_t start = 0; start + TABLE_BYTES <= rom.size(); ++start)
    if (std::memcmp(&rom[start + A_AT], CAPITAL_A, VGA_GLYPH_HEIGHT) == 0)
      return std::vector<uint8_t>(rom.begin() + start, rom.begin() + start + TABLE_BYTES);
  return {};
}

std::string row_text(uint8_t bits) {
  std::string text;
  for (int x = 0; x < VGA_GLYPH_WIDTH; ++x) text += (bits >> (7 - x)) & 1 ? '#' : '.';
  return text;
}

// A glyph of ours beside the BIOS's, a scan line a line.
std::string side_by_side(int code, const uint8_t* bios) {
  char head[64];
  std::snprintf(head, sizeof head, "\n0x%02X ours     BIOS\n", code);
  std::string text = head;
  for (int y = 0; y < VGA_GLYPH_HEIGHT; ++y)
    text += "     " + row_text(VGA_FONT[code][y]) + " " + row_text(bios[y]) +
            (VGA_FONT[code][y] != bios[y] ? " <\n" : "\n");
  return text;
}

TEST(VgaBiosFont, EveryGlyphIsTheBiossButTheAllowedOnes) {
  std::ifstream probe(BIOS_IMAGE);
  if (!probe) {
    std::string why = std::string("no ") + BIOS_IMAGE + " (Debian's package vgabios)";
    if (running_in_ci()) FAIL() << why << " (CI=true: a test that can't run fails)";
    GTEST_SKIP() << why;
  }
  std::vector<uint8_t> bios = bios_font_table(BIOS_IMAGE);
  ASSERT_EQ(bios.size(), static_cast<size_t>(TABLE_BYTES)) << "no 8x16 font table in the ROM";
  std::string differing, pictures, listed;
  int count = 0;
  for (int code = 0; code < 256; ++code) {
    const uint8_t* glyph = &bios[code * VGA_GLYPH_HEIGHT];
    bool same = std::memcmp(VGA_FONT[code], glyph, VGA_GLYPH_HEIGHT) == 0;
    bool allowed = ALLOWED_TO_DIFFER.count(code) != 0;
    if (!same && !allowed) {
      char name[8];
      std::snprintf(name, sizeof name, " %02X", code);
      differing += name;
      pictures += side_by_side(code, glyph);
      ++count;
    }
    if (same && allowed) listed += " " + std::to_string(code);
  }
  if (count) ADD_FAILURE() << count << " glyphs differ from the BIOS's:" << differing << pictures;
  EXPECT_EQ(listed, "") << "allowed to differ, but the same: drop them from the list";
}

}  // namespace
