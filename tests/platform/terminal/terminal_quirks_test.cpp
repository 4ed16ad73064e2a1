// What each real terminal description gets: the system's own terminfo
// entries are loaded by name, and the sequences and quirks the output writer
// will use are checked against what those terminals do.
#include "platform/terminal/terminal_quirks.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/terminal/terminal_caps.h"

namespace {

std::string text(const char* s) {
  return s ? s : "(none)";
}

struct Expected {
  const char* term;
  const char* cursor_block;  // null: no cursor shape sent at all
  const char* cursor_default;
  const char* bell_tone;  // with 440 Hz for 100 ms
  const char* bell_reset;
  int colours;
  bool erase_characters, erase_in_background, own_screen;
  const char* keypad_mode;  // what taking the terminal puts the keypad in
};

void PrintTo(const Expected& e, std::ostream* os) {
  *os << e.term;
}

const Expected TERMINALS[] = {
    // The console: its own cursor sequence and a tunable bell, 8 colours.
    {"linux", "\033[?8c", "\033[?0c", "\033[10;440]\033[11;100]", "\033[10]\033[11]", 8, true, true,
     false, nullptr},
    // screen: no cursor shape, 8 colours (bright ones bold), no erase of
    // characters, erasing in the terminal's own colours.
    // Its keypad and tmux's in their transmit mode: the keypad's Enter is
    // Esc O M there, a line feed otherwise.
    {"screen", nullptr, nullptr, nullptr, nullptr, 8, false, false, true, "\033[?1h\033="},
    {"tmux-256color", "\033[2 q", "\033[0 q", nullptr, nullptr, 16, false, false, true,
     "\033[?1h\033="},
    {"xterm-256color", "\033[2 q", "\033[0 q", nullptr, nullptr, 16, true, true, true,
     "\033[?1l\033>"},
    // rxvt's keypad stays in its normal mode, where it follows Num Lock.
    {"rxvt-unicode", nullptr, nullptr, nullptr, nullptr, 16, true, true, true, "\033>"},
    // A plain VT100: no colours, no cursor shape.
    {"vt100", nullptr, nullptr, nullptr, nullptr, 0, false, false, false, "\033[?1l\033>"},
};

class RealTerminfo : public ::testing::TestWithParam<Expected> {
 protected:
  void SetUp() override {
    fd_ = open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd_, 0);
    ASSERT_TRUE(terminfo_open_named(GetParam().term, fd_))
        << "no terminfo entry for " << GetParam().term << " (scripts/ensure-deps installs them)";
    terminal_caps_load(caps_);
  }
  void TearDown() override {
    terminfo_close();
    if (fd_ >= 0) close(fd_);
  }
  int fd_ = -1;
  TerminalCaps caps_{};
};

TEST_P(RealTerminfo, GetsItsOwnQuirksAndColours) {
  const Expected& e = GetParam();
  EXPECT_EQ(text(caps_.cursor_block), text(e.cursor_block));
  EXPECT_EQ(text(caps_.cursor_default), text(e.cursor_default));
  EXPECT_EQ(text(caps_.bell_tone ? terminfo_params(caps_.bell_tone, 440, 100) : nullptr),
            text(e.bell_tone));
  EXPECT_EQ(text(caps_.bell_reset), text(e.bell_reset));
  EXPECT_EQ(caps_.colours, e.colours);
  EXPECT_EQ(caps_.ech != nullptr, e.erase_characters);
  EXPECT_EQ(caps_.bce, e.erase_in_background);
  EXPECT_EQ(caps_.smcup != nullptr, e.own_screen);
  EXPECT_EQ(text(caps_.smkx ? caps_.smkx : caps_.rmkx), text(e.keypad_mode));
  // What every one of them has, and the writer relies on.
  EXPECT_NE(caps_.cup, nullptr);
  EXPECT_NE(caps_.clear, nullptr);
  EXPECT_TRUE(caps_.am);
}

INSTANTIATE_TEST_SUITE_P(Entries, RealTerminfo, ::testing::ValuesIn(TERMINALS),
                         [](const auto& info) {
                           std::string name = info.param.term;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

// The table's keys: a family of names, and capabilities before the default.
TEST(TerminalQuirks, KeyedByNameFamilyThenByCursorStyle) {
  const struct {
    const char* name;
    bool has_cursor_style;
    const char* cursor_block;
    bool tunable_bell;
  } cases[] = {
      {"linux", false, "\033[?8c", true},    {"linux-16color", false, "\033[?8c", true},
      {"linux", true, "\033[?8c", true},  // the console's own sequence first
      {"linuxish", true, "\033[2 q", false}, {"foot", true, "\033[2 q", false},
      {"foot", false, nullptr, false},       {nullptr, false, nullptr, false},
  };
  const struct {
    const char* name;
    bool keypad_transmit;
  } keypads[] = {{"screen", true},        {"screen.xterm-256color", true},
                 {"tmux", true},          {"tmux-256color", true},
                 {"tmuxish", false},      {"xterm-256color", false},
                 {"rxvt-unicode", false}, {nullptr, false}};
  for (const auto& k : keypads)
    EXPECT_EQ(terminal_quirks(k.name, true).keypad_transmit, k.keypad_transmit) << text(k.name);
  for (const auto& c : cases) {
    SCOPED_TRACE(text(c.name) + (c.has_cursor_style ? " with Ss/Se" : ""));
    TerminalQuirks q = terminal_quirks(c.name, c.has_cursor_style);
    EXPECT_EQ(text(q.cursor_block), text(c.cursor_block));
    EXPECT_EQ(q.bell_tone != nullptr, c.tunable_bell);
  }
}

}  // namespace
