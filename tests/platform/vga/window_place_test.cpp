/*
 * Checks two calculations for showing the 720 by 400 picture at whole scales: the scale picked for
 * a display's usable area, and the rectangle the picture takes in a window of a given size. Each
 * has its own table of named cases, run through one parameterized test body, and the case name
 * becomes the test's name. The two part ways below full size: the display scale stays at 1 even
 * for no area, while the window place shrinks the picture and reports scale 0.
 */
#include "platform/vga/window_place.h"

#include <gtest/gtest.h>

#include "platform/vga/vga_render.h"

namespace {

struct DisplayCase {
  const char* name;
  int usable_width, usable_height;
  int scale;
};

class DisplayScale : public ::testing::TestWithParam<DisplayCase> {};

// The tighter side decides, rounded down. 3840 by 2160 gives 3840 / 720 = 5.33 and 2160 / 400 =
// 5.4, so 5.
TEST_P(DisplayScale, IsTheLargestWholeScaleThatFits) {
  const DisplayCase& c = GetParam();
  EXPECT_EQ(window_scale_for_display(c.usable_width, c.usable_height), c.scale);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, DisplayScale,
    ::testing::Values(DisplayCase{"FullHd", 1920, 1080, 2},
                      DisplayCase{"FullHdLessAPanel", 1920, 1050, 2},
                      DisplayCase{"Laptop1366x768", 1366, 768, 1},
                      DisplayCase{"JustTwiceThePicture", 1440, 800, 2},
                      DisplayCase{"OnePixelShortOfTwiceInWidth", 1439, 800, 1},
                      DisplayCase{"OnePixelShortOfTwiceInHeight", 1440, 799, 1},
                      DisplayCase{"Uhd3840x2160", 3840, 2160, 5},
                      DisplayCase{"SmallerThanThePicture", 640, 480, 1},
                      DisplayCase{"NoArea", 0, 0, 1},
                      DisplayCase{"HugeIsCapped", 20000, 20000, WINDOW_MAX_SCALE}),
    [](const ::testing::TestParamInfo<DisplayCase>& info) { return info.param.name; });

struct WindowCase {
  const char* name;
  int width, height;
  PicturePlace place;
};

class PictureInWindow : public ::testing::TestWithParam<WindowCase> {};

// Margins are halved and rounded down: a 1439 by 799 window at scale 1 leaves 719 and 399 pixels,
// hence x 359 and y 199.
TEST_P(PictureInWindow, IsWholeAndCentred) {
  const WindowCase& c = GetParam();
  PicturePlace p = window_picture_place(c.width, c.height);
  EXPECT_EQ(p.x, c.place.x);
  EXPECT_EQ(p.y, c.place.y);
  EXPECT_EQ(p.width, c.place.width);
  EXPECT_EQ(p.height, c.place.height);
  EXPECT_EQ(p.scale, c.place.scale);
  // Always inside the window, with the picture's shape.
  EXPECT_GE(p.x, 0);
  EXPECT_GE(p.y, 0);
  EXPECT_LE(p.x + p.width, c.width);
  EXPECT_LE(p.y + p.height, c.height);
  // Scale 0 stands for a shrunk picture, whose size is no whole multiple: 360 by 400 gives 360 by
  // 200. Without this condition the checks would demand a size of zero.
  if (p.scale > 0) {
    EXPECT_EQ(p.width, VGA_WIDTH * p.scale);
    EXPECT_EQ(p.height, VGA_HEIGHT * p.scale);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, PictureInWindow,
    ::testing::Values(
        WindowCase{"ExactlyThePicture", 720, 400, {0, 0, 720, 400, 1}},
        WindowCase{"TwiceThePicture", 1440, 800, {0, 0, 1440, 800, 2}},
        WindowCase{"Wide1600x1000AtTwiceWithMargins", 1600, 1000, {80, 100, 1440, 800, 2}},
        WindowCase{"JustShortOfTwiceStaysAtOnce", 1439, 799, {359, 199, 720, 400, 1}},
        WindowCase{"TallIsBoundByWidth", 1440, 2000, {0, 600, 1440, 800, 2}},
        WindowCase{"WideIsBoundByHeight", 3000, 800, {780, 0, 1440, 800, 2}},
        WindowCase{"NarrowerThanThePictureShrinksToItsWidth", 360, 400, {0, 100, 360, 200, 0}},
        WindowCase{"LowerThanThePictureShrinksToItsHeight", 720, 100, {270, 0, 180, 100, 0}},
        WindowCase{"SmallerEverywayKeepsTheShape", 540, 300, {0, 0, 540, 300, 0}},
        WindowCase{"NoArea", 0, 0, {0, 0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return info.param.name; });

}  // namespace
