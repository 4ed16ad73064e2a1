// The terminal device on a pseudo-terminal playing a terminal with the
// keyboard enhancement protocol, one without it, and one that answers
// nothing: the question at start, which nothing waits for, the flags pushed
// with the program's screen once the answer is read and popped before the
// shell's, the reports read as keys and Caps Lock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "platform/device.h"
#include "platform/key_codes.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_device.h"
#include "platform/terminal/terminal_keyboard_protocol.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* SMCUP = "\033[?1049h";  // xterm-256color's own screen
constexpr const char* RMCUP = "\033[?1049l";
constexpr const char* KITTY_ANSWERS = "\033[?0u\033[?62;c";
constexpr const char* ATTRIBUTES_ONLY = "\033[?62;c";
constexpr int ESC = 27;

// A pseudo-terminal of 80x25 whose far end collects all the device writes.
class PlayedTerminal : public ::testing::Test {
 protected:
  int master = -1, slave = -1;
  std::thread reader;
  std::atomic<bool> stop{false};
  std::mutex lock;
  std::string written;

  void SetUp() override {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    setenv("TERM", "xterm-256color", 1);
    reader = std::thread([this] {
      char buf[4096];
      while (!stop) {
        pollfd p = {master, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) break;
        std::lock_guard<std::mutex> g(lock);
        written.append(buf, static_cast<size_t>(n));
      }
    });
    const char* error = nullptr;
    ASSERT_TRUE(terminal_device_open_fds(slave, slave, nullptr, &error)) << error;
  }

  void TearDown() override {
    terminal_device_close();
    stop = true;
    reader.join();
    close(master);
    close(slave);
  }

  // Bytes as the terminal sends them: its answers, its keys.
  void send(const std::string& bytes) {
    ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // What the device wrote so far, once it has come through.
  std::string output() {
    std::this_thread::sleep_for(50ms);
    std::lock_guard<std::mutex> g(lock);
    return written;
  }

  // What the terminal holds for its next reader (the shell, once the
  // program has left), read without waiting.
  std::string waiting_input() {
    std::string left;
    char buf[16];
    pollfd p = {slave, POLLIN, 0};
    while (poll(&p, 1, 0) > 0) {
      ssize_t n = read(slave, buf, sizeof buf);
      if (n <= 0) break;
      left.append(buf, static_cast<size_t>(n));
    }
    return left;
  }

  // Enters the program's screen; answers how long that took.
  std::chrono::milliseconds enter() {
    auto start = Clock::now();
    device().enter_full_screen();
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  }
};

size_t position(const std::string& text, const std::string& part) {
  return text.find(part);
}

TEST_F(PlayedTerminal, WithTheProtocolFlagsArePushedWithTheScreenAndPoppedBeforeLeaving) {
  EXPECT_LT(enter(), 100ms);
  send(KITTY_ANSWERS);
  EXPECT_FALSE(device().key_waiting()) << "the answers are no key";
  std::string taken = output();
  size_t ask = position(taken, KEYBOARD_PROTOCOL_ASK),
         push = position(taken, KEYBOARD_PROTOCOL_PUSH);
  ASSERT_NE(ask, std::string::npos);
  ASSERT_NE(push, std::string::npos) << "flags not pushed";
  EXPECT_LT(position(taken, SMCUP), ask);
  EXPECT_LT(ask, push);

  // Caps Lock pressed: the device's state follows the report; Esc at once.
  EXPECT_FALSE(device().caps_lock());
  send("\033[57358;65u\033[57358;65:3u");
  EXPECT_FALSE(device().key_waiting()) << "Caps Lock is no key";
  EXPECT_TRUE(device().caps_lock());
  send("\033[27;65u\033[27;65:3u\033[49;65;49u");
  auto start = Clock::now();
  EXPECT_EQ(device().read_key(), ESC);
  EXPECT_EQ(device().read_key(), '1');
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(KEY_SEQUENCE_TIMEOUT_MS));

  // A release sent before the terminal took the pop is read, not left behind.
  size_t before_leaving = output().size();
  send(std::string("\033[49;65:3u") + ATTRIBUTES_ONLY);
  device().leave_full_screen();
  std::string left = output().substr(before_leaving);
  size_t pop = position(left, KEYBOARD_PROTOCOL_POP);
  ASSERT_NE(pop, std::string::npos) << "flags not popped";
  EXPECT_LT(pop, position(left, RMCUP));
  EXPECT_LT(position(left, RMCUP), position(left, KEYBOARD_PROTOCOL_SENTINEL));
  pollfd p = {slave, POLLIN, 0};
  EXPECT_EQ(poll(&p, 1, 0), 0) << "bytes left for the shell";

  // Taken again (as after fg): pushed again.
  size_t before_again = output().size();
  enter();
  EXPECT_NE(position(output().substr(before_again), KEYBOARD_PROTOCOL_PUSH), std::string::npos);
}

TEST_F(PlayedTerminal, WithoutTheProtocolNothingIsPushedAndKeysAreAsBefore) {
  enter();
  send(std::string(ATTRIBUTES_ONLY) + "\033[27u\033[A");
  EXPECT_EQ(device().read_key(), KEY_UP) << "a report is no key without the protocol";
  device().leave_full_screen();
  std::string all = output();
  EXPECT_EQ(position(all, "\033[>"), std::string::npos);
  EXPECT_EQ(position(all, KEYBOARD_PROTOCOL_POP), std::string::npos);
  EXPECT_EQ(position(all, KEYBOARD_PROTOCOL_SENTINEL), position(all, KEYBOARD_PROTOCOL_ASK) + 4)
      << "the only attributes request is the one asked with the flags";
}

TEST_F(PlayedTerminal, SilenceCostsNothingAndAnAnswerCountsWheneverItComes) {
  send("ab");
  EXPECT_LT(enter(), 100ms) << "the start waited for answers";
  EXPECT_EQ(device().read_key(), 'a');
  EXPECT_EQ(device().read_key(), 'b');
  EXPECT_EQ(position(output(), KEYBOARD_PROTOCOL_PUSH), std::string::npos);
  // Keys before the answer are the terminal's usual ones; after it, reports.
  send("\033[A\033[?0u\033[?62;c");
  EXPECT_EQ(device().read_key(), KEY_UP);
  EXPECT_NE(position(output(), KEYBOARD_PROTOCOL_PUSH), std::string::npos);
  send("\033[122;;122u\033[122;1:3u");
  EXPECT_EQ(device().read_key(), 'z');
}

// A program that ends (or stops) before it reads a key leaves the answers
// unread: they are taken as it leaves, what was typed after them stays for
// the shell, and after a stop the protocol is used once it is back.
TEST_F(PlayedTerminal, AnswersNotReadYetAreTakenAtLeavingAndWhatFollowsStays) {
  enter();
  send(std::string(KITTY_ANSWERS) + "ls\r");
  std::this_thread::sleep_for(20ms);
  device().leave_full_screen();
  EXPECT_EQ(waiting_input(), "ls\r");
  EXPECT_EQ(position(output(), KEYBOARD_PROTOCOL_POP), std::string::npos) << "never pushed";
  // The flags' answer read on leaving counts once the screen is taken again.
  enter();
  EXPECT_NE(position(output(), KEYBOARD_PROTOCOL_PUSH), std::string::npos);
}

// The answers split by pauses longer than the Esc pause, as from a remote
// terminal: no Esc, no stray "u", and the protocol taken into use.
TEST_F(PlayedTerminal, AnswersSplitPastTheEscPauseAreNoKeys) {
  enter();
  send("\033");
  std::this_thread::sleep_for(60ms);
  EXPECT_FALSE(device().key_waiting()) << "the answers' Esc taken as a key";
  send("[?0");
  std::this_thread::sleep_for(60ms);
  EXPECT_FALSE(device().key_waiting()) << "a cut answer typed";
  send("u\033[?62");
  std::this_thread::sleep_for(60ms);
  send(";c");
  EXPECT_FALSE(device().key_waiting());
  EXPECT_NE(position(output(), KEYBOARD_PROTOCOL_PUSH), std::string::npos) << "flags not pushed";
  send("\033[97;;97u");
  EXPECT_EQ(device().read_key(), 'a');
}

// Answers that come late, long after the program asked and began to leave,
// are still read before the shell has the terminal back; what was typed
// after them stays for the shell.
TEST_F(PlayedTerminal, LateAnswersAreReadBeforeTheShellHasTheTerminal) {
  enter();
  std::thread terminal([this] {
    std::this_thread::sleep_for(400ms);
    send(std::string(KITTY_ANSWERS) + "ls\r");
  });
  device().leave_full_screen();
  terminal.join();
  EXPECT_EQ(waiting_input(), "ls\r");
}

}  // namespace
