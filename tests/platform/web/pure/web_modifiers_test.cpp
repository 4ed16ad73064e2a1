#include <gtest/gtest.h>

#include "platform/web/pure/web_keys.h"

namespace {

struct ModifiersCase {
  const char* names;  // as the page writes those getModifierState finds held
  unsigned bits;
};

class WebModifiers : public ::testing::TestWithParam<ModifiersCase> {};

TEST_P(WebModifiers, AreReadFromTheirNames) {
  EXPECT_EQ(web_modifiers(GetParam().names), GetParam().bits);
}

INSTANTIATE_TEST_SUITE_P(
    Names, WebModifiers,
    ::testing::Values(ModifiersCase{"", 0}, ModifiersCase{"Shift", 1}, ModifiersCase{"Control", 2},
                      ModifiersCase{"Alt", 4}, ModifiersCase{"AltGraph", 8},
                      ModifiersCase{"CapsLock", 16},
                      ModifiersCase{"Shift Control Alt AltGraph CapsLock", 31},
                      ModifiersCase{"CapsLock Shift", 17},
                      // Names the PC has no modifier for, and parts of names, are none.
                      ModifiersCase{"Meta NumLock Fn", 0}, ModifiersCase{"Alt Meta", 4},
                      ModifiersCase{"Caps", 0}, ModifiersCase{"ShiftControl", 0}));

}  // namespace
