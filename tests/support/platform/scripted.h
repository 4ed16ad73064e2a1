// The platform's test fixture: the scripted device installed with an empty
// script and a blank screen model, and helpers to read the screen model.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/screen_model.h"
#include "platform/scripted/scripted_device.h"

class ScriptedTest : public ::testing::Test {
 protected:
  void SetUp() override;
};

// Text of a row slice in UTF-8, for readable assertions.
std::string row_utf8(int row, int col = 0, int length = SCREEN_COLS);
// The cp437 text of a row slice with trailing blanks removed.
std::string row_trimmed(int row, int col = 0, int length = SCREEN_COLS);
// Converts UTF-8 to code page 437 at run time (for expected texts in tests).
std::string cp437(const std::string& utf8);
// Foreground and background of a cell.
int fg_at(int row, int col);
int bg_at(int row, int col);
// True when every cell of the rectangle is a blank on the given background.
bool is_blank_box(int top, int left, int bottom, int right, int background = 0);
