// The real program in its window under a private Xvfb: the window's size, its
// pixels read back as text and colours through the font, keys from xdotool,
// closing by the window manager's message, and tones through SDL's disk audio.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp437.h"
#include "platform/vga/vga_font.h"
#include "platform/vga/vga_render.h"
#include "support/common/contract.h"
#include "support/common/temp_folder.h"
#include "support/common/utf8.h"
#include "support/common/xvfb.h"
#include "support/e2e/disk_audio.h"
#include "support/e2e/missing_tool.h"
#include "support/e2e/slow_disk.h"
#include "support/e2e/tmux_session.h"
#include "support/e2e/window_program.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

long ms_since(Clock::time_point start) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

constexpr int XVFB_WIDTH = 1600;  // room for the picture at twice its size
constexpr int XVFB_HEIGHT = 1000;
constexpr int EXPECTED_SCALE = 2;
constexpr uint32_t RED = 0xAA0000, GREEN = 0x00AA00, BLACK = 0x000000, LIGHT_GREY = 0xAAAAAA;

// The cells read back from a capture: each cell's glyph found in the font
// and its two colours.
struct Cell {
  uint8_t ch = ' ';
  uint32_t fg = 0, bg = 0;
};
using Screen = std::vector<std::vector<Cell>>;

struct Capture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  uint32_t at(int x, int y) const {
    size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return (uint32_t{rgb[i]} << 16) | (uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
  }
};

// The cell at row and col of a picture drawn at scale with its top left
// corner at (left, top) of the capture.
Cell read_cell(const Capture& c, int scale, int row, int col, int left = 0, int top = 0) {
  auto pixel = [&](int x, int y) {
    return c.at(left + (col * VGA_CELL_WIDTH + x) * scale,
                top + (row * VGA_CELL_HEIGHT + y) * scale);
  };
  Cell cell;
  cell.bg = pixel(0, 0);
  cell.fg = cell.bg;
  for (int y = 0; y < VGA_CELL_HEIGHT && cell.fg == cell.bg; ++y)
    for (int x = 0; x < VGA_GLYPH_WIDTH; ++x)
      if (pixel(x, y) != cell.bg) cell.fg = pixel(x, y);
  if (cell.fg == cell.bg) return cell;  // a blank
  // The colour of the corner may be the ink: try both ways round.
  for (int swap = 0; swap < 2; ++swap) {
    uint32_t ink = swap ? cell.bg : cell.fg;
    for (int ch = 0; ch < 256; ++ch) {
      bool same = true;
      for (int y = 0; y < VGA_CELL_HEIGHT && same; ++y)
        for (int x = 0; x < VGA_GLYPH_WIDTH && same; ++x)
          same = ((VGA_FONT[ch][y] >> (7 - x)) & 1) == (pixel(x, y) == ink);
      if (same) {
        if (swap) std::swap(cell.fg, cell.bg);
        cell.ch = static_cast<uint8_t>(ch);
        return cell;
      }
    }
  }
  cell.ch = '?';
  return cell;
}

std::string utf8_of(const std::vector<Cell>& row, int col, int length) {
  std::string out;
  for (int i = col; i < col + length && i < static_cast<int>(row.size()); ++i)
    append_utf8(out, CP437_TO_UNICODE[row[i].ch]);
  return out;
}

class WindowEndToEnd : public ::testing::Test {
 protected:
  Xvfb xvfb;
  TempFolder folder;
  pid_t game = -1;
  std::string window;
  bool closing = false;  // closed by the window manager, and not yet seen to end
  Clock::time_point closed;
  std::string audio_file;
  std::vector<std::pair<std::string, std::string>> environment;  // for the game alone
  rlim_t file_size_limit = RLIM_INFINITY;                        // the game's (ulimit -f), in bytes
  const char* audio_driver = "disk";                             // SDL's, writing audio_file

  void SetUp() override {
    if (!xvfb_start(xvfb, XVFB_WIDTH, XVFB_HEIGHT)) END_FOR_WANT_OF_TOOL("Xvfb can't be started");
    audio_file = folder.path + "/audio.raw";
  }
  void TearDown() override {
    if (game > 0) {
      kill(game, SIGKILL);
      waitpid(game, nullptr, 0);
    }
    xvfb_stop(xvfb);
  }

  std::string x(const std::string& command) {
    return shell_output("DISPLAY=" + xvfb.display + " " + command + " 2>/dev/null");
  }

  // Starts the game with neither standard input nor output a terminal, so
  // that it opens its window by itself, or with --ventana.
  void start_game(bool by_option = true) {
    game = fork();
    if (game == 0) {
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      int out = open((folder.path + "/stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(out, 1);
      int log = open((folder.path + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(log, 2);
      setenv("DISPLAY", xvfb.display.c_str(), 1);
      unsetenv("WAYLAND_DISPLAY");
      setenv("SDL_AUDIODRIVER", audio_driver, 1);
      // Under LeakSanitizer: the desktop libraries' own leaks are not ours.
      std::string lsan = std::string("suppressions=") + WINDOW_LSAN_SUPPRESSIONS;
      if (const char* given = std::getenv("LSAN_OPTIONS")) lsan = std::string(given) + ":" + lsan;
      setenv("LSAN_OPTIONS", lsan.c_str(), 1);
      // Under AddressSanitizer: nor are SDL2's own faults.
      std::string asan = std::string("suppressions=") + WINDOW_ASAN_SUPPRESSIONS;
      if (const char* given = std::getenv("ASAN_OPTIONS")) asan = std::string(given) + ":" + asan;
      setenv("ASAN_OPTIONS", asan.c_str(), 1);
      setenv("SDL_DISKAUDIOFILE", audio_file.c_str(), 1);
      // The summary line is read as a UTF-8 locale writes it, whatever the
      // caller's locale.
      setenv("LC_ALL", "C.UTF-8", 1);
      for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
      rlimit size{file_size_limit, file_size_limit};
      if (file_size_limit != RLIM_INFINITY) {
        setrlimit(RLIMIT_FSIZE, &size);
        signal(SIGXFSZ, SIG_DFL);  // as a shell leaves it
      }
      std::string binary = memorilux_binary();
      if (by_option)
        execl(binary.c_str(), binary.c_str(), "--ventana", static_cast<char*>(nullptr));
      else
        execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    ASSERT_TRUE(wait_until(
        [&] {
          window = x("xdotool search --classname '^memorilux$'");
          while (!window.empty() && (window.back() == '\n')) window.pop_back();
          return !window.empty() && window.find('\n') == std::string::npos;
        },
        10000ms))
        << "no window; the program said: " << read_file(folder.path + "/stderr.txt") << "[server "
        << xvfb.display << " pid " << xvfb.pid << " alive " << (kill(xvfb.pid, 0) == 0) << ": "
        << shell_output("DISPLAY=" + xvfb.display +
                        " xdpyinfo 2>&1 | head -3; ls -la /tmp/.X11-unix/X" +
                        xvfb.display.substr(1) + " /tmp/.X" + xvfb.display.substr(1) +
                        "-lock 2>&1; cat /tmp/.X" + xvfb.display.substr(1) + "-lock; grep -c X" +
                        xvfb.display.substr(1) + " /proc/net/unix")
        << "]";
    ASSERT_TRUE(wait_for_text(0, "Memorilux"));
  }

  Capture capture() {
    Capture c;
    std::string geometry = x("xdotool getwindowgeometry --shell " + window);
    auto value = [&](const std::string& key) {
      size_t at = geometry.find(key + "=");
      return at == std::string::npos ? 0 : std::atoi(geometry.c_str() + at + key.size() + 1);
    };
    c.width = value("WIDTH");
    c.height = value("HEIGHT");
    // import waits for ever on a window that is gone: a game that ended
    // reads as no screen.
    std::string raw = x("timeout 10 import -window " + window + " -depth 8 rgb:-");
    c.rgb.assign(raw.begin(), raw.end());
    if (c.rgb.size() != static_cast<size_t>(c.width) * c.height * 3) c.width = c.height = 0;
    return c;
  }

  Screen screen() {
    Capture c = capture();
    Screen s;
    if (c.width < VGA_WIDTH) return s;
    int scale = c.width / VGA_WIDTH;
    for (int row = 0; row < SCREEN_ROWS; ++row) {
      s.emplace_back();
      for (int col = 0; col < SCREEN_COLS; ++col) s.back().push_back(read_cell(c, scale, row, col));
    }
    return s;
  }

  bool wait_for_text(int row, const std::string& text) {
    return wait_until([&] {
      Screen s = screen();
      return !s.empty() && utf8_of(s[row], 0, SCREEN_COLS).find(text) != std::string::npos;
    });
  }

  bool wait_anywhere(const std::string& text, std::chrono::milliseconds timeout = 5000ms) {
    return wait_until(
        [&] {
          for (const auto& row : screen())
            if (utf8_of(row, 0, SCREEN_COLS).find(text) != std::string::npos) return true;
          return false;
        },
        timeout);
  }

  void keys(const std::string& names) { x("xdotool key --window " + window + " " + names); }

  // The row of the screen from col, length cells long, without the blanks
  // at its end; "" when no screen could be read.
  std::string text_at(int row, int col, int length) {
    Screen s = screen();
    if (s.empty()) return "";
    std::string text = utf8_of(s[row], col, length);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }

  // From the bar (on "Juego") into a game with the first length offered.
  void start_playing() {
    keys("Return");
    ASSERT_TRUE(wait_anywhere("Debes elegir la longitud"));
    keys("Return");
  }

  // Waits until the answer field holds text; seen is what it held last.
  bool field_is(const std::string& text, std::string& seen) {
    constexpr int FIELD_ROW = 12, FIELD_COLUMN = 37, FIELD_WIDTH = 7;
    return wait_until([&] {
      seen = text_at(FIELD_ROW, FIELD_COLUMN, FIELD_WIDTH);
      return seen == text;
    });
  }

  // Many keys sent at once, as fast as the desktop takes them.
  void flood_with_keys(int count) {
    std::string names;
    for (int i = 0; i < count; ++i) names += " z";
    x("xdotool key --window " + window + " --delay 0" + names);
  }

  // The CPU time the game has used, in clock ticks.
  long cpu_ticks() {
    std::string stat = read_file("/proc/" + std::to_string(game) + "/stat");
    size_t end = stat.rfind(')');  // after the command's name, which may hold blanks
    if (end == std::string::npos) return -1;
    std::vector<std::string> fields;
    size_t at = end + 2;
    while (at < stat.size()) {
      size_t blank = stat.find(' ', at);
      if (blank == std::string::npos) blank = stat.size();
      fields.push_back(stat.substr(at, blank - at));
      at = blank + 1;
    }
    // utime and stime: the 14th and 15th fields, the 12th and 13th after the name.
    if (fields.size() < 13) return -1;
    return std::atol(fields[11].c_str()) + std::atol(fields[12].c_str());
  }

  // The game keeps still for a second: less than a third of it spent on the CPU.
  bool sleeps() {
    long before = cpu_ticks();
    std::this_thread::sleep_for(1s);
    long after = cpu_ticks();
    return before >= 0 && after >= 0 && (after - before) * 3 < sysconf(_SC_CLK_TCK);
  }

  bool alive() { return game > 0 && waitpid(game, nullptr, WNOHANG) == 0; }

  // The desktop's close button: WM_DELETE_WINDOW, as a window manager sends it.
  void close_by_window_manager() {
    window_program_close(WindowProgram{game, xvfb.display, window});
    closed = Clock::now();
    closing = true;
  }

  // Waits for the game to end; its exit status, or -1. A game that doesn't
  // end never does: the default leaves room for a sanitized build's leak
  // check on two busy cores, which took over 5 s. A closed game still
  // running is closed again now and then, as a person presses the button
  // again (window_program.h: a starved Xvfb can lose what is sent).
  int wait_exit(std::chrono::milliseconds timeout = 20000ms) {
    int status = 0;
    bool ended = wait_until(
        [&] {
          if (waitpid(game, &status, WNOHANG) == game) return true;
          if (closing && Clock::now() - closed >= WINDOW_CLOSE_AGAIN) close_by_window_manager();
          return false;
        },
        timeout);
    if (!ended) return -1;
    game = -1;
    return status;
  }

  // Closes the game and checks that it sounded one refused key's tone.
  void expect_one_refusal();

  std::vector<int16_t> audio_samples() { return disk_audio_samples(audio_file); }
};

TEST_F(WindowEndToEnd, ScaledWindowShowsTheTitleInRedAndTheMenuFrameInGreen) {
  ASSERT_NO_FATAL_FAILURE(start_game());
  Capture c = capture();
  EXPECT_EQ(c.width, VGA_WIDTH * EXPECTED_SCALE);
  EXPECT_EQ(c.height, VGA_HEIGHT * EXPECTED_SCALE);
  Screen s = screen();
  ASSERT_EQ(s.size(), static_cast<size_t>(SCREEN_ROWS));
  std::string title = utf8_of(s[0], 0, SCREEN_COLS);
  size_t at = title.find("Memorilux");
  ASSERT_NE(at, std::string::npos) << title;
  for (size_t col = at; col < at + 9; ++col) {
    EXPECT_EQ(s[0][col].fg, RED) << col;
    EXPECT_EQ(s[0][col].bg, BLACK) << col;
  }
  // The frame: its corner and the joined line along its top.
  EXPECT_EQ(s[1][0].fg, GREEN);
  EXPECT_EQ(s[1][0].ch >= 0xC0 && s[1][0].ch <= 0xDF, true) << int{s[1][0].ch};
  EXPECT_EQ(s[1][40].fg, GREEN);
  EXPECT_EQ(
      c.at((40 * VGA_CELL_WIDTH + 8) * EXPECTED_SCALE, (16 + 8) * EXPECTED_SCALE) == GREEN ||
          c.at((40 * VGA_CELL_WIDTH + 8) * EXPECTED_SCALE, (16 + 7) * EXPECTED_SCALE) == GREEN,
      true)
      << "the ninth column joins the line";
  close_by_window_manager();
  int status = wait_exit();
  EXPECT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(WindowEndToEnd, OpensByItselfWithoutATerminalAndRightMovesTheBar) {
  ASSERT_NO_FATAL_FAILURE(start_game(false));
  auto bar_on = [&](const std::string& item) {
    Screen s = screen();
    if (s.empty()) return false;
    size_t at = utf8_of(s[2], 0, SCREEN_COLS).find(item);
    return at != std::string::npos && s[2][at + 1].bg == LIGHT_GREY;
  };
  ASSERT_TRUE(wait_until([&] { return bar_on("Juego"); }));
  keys("Right");
  EXPECT_TRUE(wait_until([&] { return bar_on("Opciones") && !bar_on("Juego"); }));
}

// A window resized (here without a window manager, as xdotool asks the X
// server itself) shows the picture at the largest whole scale that fits,
// centred, with nothing but black around it.
TEST_F(WindowEndToEnd, ResizedWindowKeepsThePictureWholeAndCentredOnBlack) {
  struct Resize {
    int width, height;
    int scale, left, top;
  };
  const Resize resizes[] = {{1600, 1000, 2, 80, 100}, {1000, 600, 1, 140, 100}};
  ASSERT_NO_FATAL_FAILURE(start_game());
  x("xdotool windowmove " + window + " 0 0");  // the whole window on the screen
  for (const Resize& r : resizes) {
    SCOPED_TRACE(std::to_string(r.width) + "x" + std::to_string(r.height));
    x("xdotool windowsize " + window + " " + std::to_string(r.width) + " " +
      std::to_string(r.height));
    Capture c;
    // Shown once the title line stands at its new place.
    bool placed = wait_until([&] {
      c = capture();
      if (c.width != r.width || c.height != r.height) return false;
      std::string title;
      for (int col = 0; col < SCREEN_COLS; ++col)
        title += static_cast<char>(read_cell(c, r.scale, 0, col, r.left, r.top).ch);
      return title.find("Memorilux") != std::string::npos;
    });
    ASSERT_TRUE(placed);
    std::vector<Cell> title;
    for (int col = 0; col < SCREEN_COLS; ++col)
      title.push_back(read_cell(c, r.scale, 0, col, r.left, r.top));
    size_t at = utf8_of(title, 0, SCREEN_COLS).find("Memorilux");
    ASSERT_NE(at, std::string::npos);
    for (size_t col = at; col < at + 9; ++col) {
      EXPECT_EQ(title[col].fg, RED) << col;
      EXPECT_EQ(title[col].bg, BLACK) << col;
    }
    EXPECT_EQ(read_cell(c, r.scale, 1, 0, r.left, r.top).fg, GREEN) << "the frame's corner";
    // The margins: every pixel outside the picture is black.
    int right = r.left + VGA_WIDTH * r.scale, bottom = r.top + VGA_HEIGHT * r.scale;
    int lit = 0;
    for (int y = 0; y < c.height; ++y)
      for (int px = 0; px < c.width; ++px)
        if ((px < r.left || px >= right || y < r.top || y >= bottom) && c.at(px, y) != BLACK) ++lit;
    EXPECT_EQ(lit, 0) << "pixels lit outside the picture";
  }
}

TEST_F(WindowEndToEnd, CapsLockInTheAnswerFieldShowsMayuscula) {
  ASSERT_NO_FATAL_FAILURE(start_game());
  ASSERT_NO_FATAL_FAILURE(start_playing());
  ASSERT_TRUE(wait_anywhere("Escribe el número", 8000ms));  // the answer field
  EXPECT_FALSE(wait_anywhere("MAYUSCULA", 1500ms));
  keys("Caps_Lock");
  EXPECT_TRUE(wait_anywhere("MAYUSCULA"));
  keys("Caps_Lock");
}

// The keypad in the answer field: with Num Lock off its keys are the ones
// printed under the digits (7 Home, 1 End, the point Del, 5 nothing), with
// Num Lock on they type their digits. xdotool sends the keypad key under
// the name it has in each state, so the event's state agrees with the lock.
TEST_F(WindowEndToEnd, KeypadInTheAnswerFieldFollowsNumLock) {
  ASSERT_NO_FATAL_FAILURE(start_game());
  ASSERT_NO_FATAL_FAILURE(start_playing());
  ASSERT_TRUE(wait_anywhere("Escribe el número", 8000ms));
  std::string field;
  keys("1 2");
  ASSERT_TRUE(field_is("12", field)) << field;
  keys("KP_Home KP_Delete");  // 7 and the point
  EXPECT_TRUE(field_is("2", field)) << field;
  keys("KP_Begin KP_End");  // 5, then 1
  keys("Num_Lock");
  keys("KP_8 KP_4");  // a 4 that moved the cursor too would land before the 8
  EXPECT_TRUE(field_is("284", field)) << field;
  keys("Num_Lock");
  keys("KP_Left KP_Delete");  // 4 and the point
  EXPECT_TRUE(field_is("28", field)) << field;
}

TEST_F(WindowEndToEnd, SigtermEndsItAsTheTerminalEditionDoes) {
  ASSERT_NO_FATAL_FAILURE(start_game());
  kill(game, SIGTERM);
  int status = wait_exit();
  EXPECT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

void WindowEndToEnd::expect_one_refusal() {
  close_by_window_manager();
  ASSERT_EQ(WEXITSTATUS(wait_exit()), 0) << read_file(folder.path + "/stderr.txt");
  EXPECT_TRUE(holds_one_tone(audio_samples(), contract::REFUSED_TONE));
}

TEST_F(WindowEndToEnd, RefusedKeySounds50HzForATenthOfASecond) {
  write_file("Memori.cnf", "Sonido S\n");
  ASSERT_NO_FATAL_FAILURE(start_game());
  keys("z");
  std::this_thread::sleep_for(800ms);
  expect_one_refusal();
}

TEST_F(WindowEndToEnd, SpaceNoticeSounds100HzForOneSecond) {
  write_file("Memori.cnf", "Sonido S\nVolumen 3\n");
  ASSERT_NO_FATAL_FAILURE(start_game());
  ASSERT_TRUE(wait_anywhere("Pulsa ESPACIO"));
  std::this_thread::sleep_for(1500ms);
  keys("space");
  ASSERT_TRUE(wait_anywhere("Salida"));
  close_by_window_manager();
  ASSERT_EQ(WEXITSTATUS(wait_exit()), 0) << read_file(folder.path + "/stderr.txt");
  EXPECT_TRUE(holds_one_tone(audio_samples(), contract::NOTICE_TONE));
}

TEST_F(WindowEndToEnd, SoundOffIsSilence) {
  write_file("Memori.cnf", "Sonido N\nVolumen 3\n");
  ASSERT_NO_FATAL_FAILURE(start_game());
  ASSERT_TRUE(wait_anywhere("Pulsa ESPACIO"));
  keys("space");
  ASSERT_TRUE(wait_anywhere("Salida"));
  keys("z");
  std::this_thread::sleep_for(500ms);
  close_by_window_manager();
  ASSERT_EQ(WEXITSTATUS(wait_exit()), 0) << read_file(folder.path + "/stderr.txt");
  EXPECT_EQ(sound_in(audio_samples()).length, 0u);
}

// The ink of one cell of a capture drawn at scale: its 16 rows of 9 pixels,
// '#' where a pixel is the colour ink, '.' elsewhere. Read from the pixels
// alone, not through the font table.
std::vector<std::string> cell_ink(const Capture& c, int scale, int row, int col, uint32_t ink) {
  std::vector<std::string> rows;
  for (int y = 0; y < VGA_CELL_HEIGHT; ++y) {
    std::string line;
    for (int x = 0; x < VGA_CELL_WIDTH; ++x)
      line += c.at((col * VGA_CELL_WIDTH + x) * scale, (row * VGA_CELL_HEIGHT + y) * scale) == ink
                  ? '#'
                  : '.';
    rows.push_back(line);
  }
  return rows;
}

// The play window's red frame, as three of its cells side by side: the top
// left corner (row 8, column 28), the top edge (row 8, column 40) and the
// left edge (row 11, column 28). The corner and the edge along the top are
// line graphics, whose ninth column continues the line.
constexpr int PLAY_TOP = 8, PLAY_LEFT = 28, PLAY_TOP_EDGE_COLUMN = 40, PLAY_LEFT_EDGE_ROW = 11;

std::vector<std::string> play_frame(const Capture& c, int scale) {
  std::vector<std::string> corner = cell_ink(c, scale, PLAY_TOP, PLAY_LEFT, RED);
  std::vector<std::string> top = cell_ink(c, scale, PLAY_TOP, PLAY_TOP_EDGE_COLUMN, RED);
  std::vector<std::string> left = cell_ink(c, scale, PLAY_LEFT_EDGE_ROW, PLAY_LEFT, RED);
  for (int y = 0; y < VGA_CELL_HEIGHT; ++y) corner[y] += " " + top[y] + " " + left[y];
  return corner;
}

// While the number shows: the double frame.
const std::vector<std::string> NUMBER_FRAME = {
    "......... ......... ..##.##..",  //
    "......... ......... ..##.##..",  //
    "......... ......... ..##.##..",  //
    "......... ......... ..##.##..",  //
    "......... ......... ..##.##..",  //
    "..####### ######### ..##.##..",  //
    "..##..... ......... ..##.##..",  //
    "..##.#### ######### ..##.##..",  //
    "..##.##.. ......... ..##.##..",  //
    "..##.##.. ......... ..##.##..",  //
    "..##.##.. ......... ..##.##..",  //
    "..##.##.. ......... ..##.##..",  //
    "..##.##.. ......... ..##.##..",  //
    "..##.##.. ......... ..##.##..",  //
    "..##.##.. ......... ..##.##..",  //
    "..##.##.. ......... ..##.##..",  //
};

// While the answer is typed: the single frame.
const std::vector<std::string> ANSWER_FRAME = {
    "......... ......... ...##....",  //
    "......... ......... ...##....",  //
    "......... ......... ...##....",  //
    "......... ......... ...##....",  //
    "......... ......... ...##....",  //
    "......... ......... ...##....",  //
    "......... ......... ...##....",  //
    "...###### ######### ...##....",  //
    "...##.... ......... ...##....",  //
    "...##.... ......... ...##....",  //
    "...##.... ......... ...##....",  //
    "...##.... ......... ...##....",  //
    "...##.... ......... ...##....",  //
    "...##.... ......... ...##....",  //
    "...##.... ......... ...##....",  //
    "...##.... ......... ...##....",  //
};

std::string lines_of(const std::vector<std::string>& rows) {
  std::string out = "\n";
  for (const std::string& r : rows) out += r + "\n";
  return out;
}

// The game's cue to type the number is the frame turning from double to
// single: both must show, each as its own lines.
TEST_F(WindowEndToEnd, PlayFrameIsDoubleWhileTheNumberShowsThenSingle) {
  ASSERT_NO_FATAL_FAILURE(start_game());
  keys("Return");  // the bar starts on "Juego"
  ASSERT_TRUE(wait_anywhere("Debes elegir la longitud"));
  keys("Return");
  std::vector<std::string> seen;
  auto frame_shows = [&](const std::vector<std::string>& expected) {
    return wait_until(
        [&] {
          Capture c = capture();
          if (c.width < VGA_WIDTH) return false;
          seen = play_frame(c, c.width / VGA_WIDTH);
          return seen == expected;
        },
        8000ms);
  };
  EXPECT_TRUE(frame_shows(NUMBER_FRAME)) << "the number's frame:" << lines_of(seen);
  EXPECT_TRUE(frame_shows(ANSWER_FRAME)) << "the answer's frame:" << lines_of(seen);
}

// The window's icon as a desktop reads it: _NET_WM_ICON holds its width and
// height, then one 0xAARRGGBB word a pixel. Here the 32-pixel drawing of the
// menu entry's picture, seen at a few of its pixels.
TEST_F(WindowEndToEnd, WindowShowsTheProgramsIcon) {
  constexpr int SIZE = 32;
  ASSERT_NO_FATAL_FAILURE(start_game());
  std::ofstream(folder.path + "/icon.py")
      << "from Xlib import display, Xatom\n"
         "d = display.Display()\n"
         "w = d.create_resource_object('window', "
      << window
      << ")\n"
         "p = w.get_full_property(d.intern_atom('_NET_WM_ICON'), Xatom.CARDINAL)\n"
         "print(' '.join(str(v & 0xFFFFFFFF) for v in (p.value if p else [])))\n";
  std::istringstream words_text(x("/usr/bin/python3 " + folder.path + "/icon.py"));
  std::vector<uint32_t> words;
  for (unsigned long word; words_text >> word;) words.push_back(static_cast<uint32_t>(word));
  ASSERT_EQ(words.size(), 2u + SIZE * SIZE) << "no icon of 32 by 32";
  EXPECT_EQ(words[0], static_cast<uint32_t>(SIZE));
  EXPECT_EQ(words[1], static_cast<uint32_t>(SIZE));
  struct Pixel {
    int x, y;
    uint32_t argb;
    const char* what;
  };
  const Pixel pixels[] = {{0, 0, 0x00000000, "the rounded corner, clear"},
                          {16, 0, 0xFF555555, "the tile's grey rim"},
                          {16, 3, 0xFF000000, "the black tile"},
                          {16, 6, 0xFFAA0000, "the frame's outer line"},
                          {16, 7, 0xFF000000, "between the frame's lines"},
                          {16, 8, 0xFFAA0000, "the frame's inner line"},
                          {8, 16, 0xFFAAAAAA, "the bar of the 4"},
                          {20, 20, 0xFFAAAAAA, "the foot of the 2"}};
  for (const Pixel& p : pixels) EXPECT_EQ(words[2 + p.y * SIZE + p.x], p.argb) << p.what;
}

// Alt with a letter or a digit gives the PC's Alt code, which no prompt
// takes: Alt+S doesn't choose "Salida", it is refused with the low tone.
TEST_F(WindowEndToEnd, AltLetterInTheMenuIsRefused) {
  write_file("Memori.cnf", "Sonido S\n");
  ASSERT_NO_FATAL_FAILURE(start_game());
  ASSERT_TRUE(wait_anywhere("Salida"));
  keys("alt+s");
  std::this_thread::sleep_for(800ms);
  EXPECT_TRUE(alive()) << "Alt+S left the program";
  EXPECT_FALSE(wait_anywhere("terminar el programa", 300ms));
  expect_one_refusal();
}

// In the answer field: Alt+5 types nothing; Alt held with 5 and 0 on the
// keypad types the character 50, a 2, when Alt is let go; Ctrl+[ is Esc.
TEST_F(WindowEndToEnd, AltAndCtrlKeysInTheAnswerFieldAreThePcs) {
  ASSERT_NO_FATAL_FAILURE(start_game());
  ASSERT_NO_FATAL_FAILURE(start_playing());
  ASSERT_TRUE(wait_anywhere("Escribe el número", 8000ms));
  std::string field;
  keys("1 alt+5 alt+7");
  ASSERT_TRUE(field_is("1", field)) << field;
  x("xdotool keydown --window " + window + " Alt_L");
  keys("KP_5 KP_0");
  x("xdotool keyup --window " + window + " Alt_L");
  EXPECT_TRUE(field_is("12", field)) << field;
  keys("ctrl+bracketleft");
  EXPECT_TRUE(wait_anywhere("¿Quieres abandonar esta partida?"));
}

// On a Spanish layout the window knows keys as the PC does, by their place
// where their symbols are none of the PC's: AltGr types \ | [ ] { } on the
// keys whose symbols are º 1 ` + ´ ç, Shift with the keypad's 7 types it
// while Num Lock is off, Alt with ñ and ´ type nothing, and Ctrl with the
// key right of P is Esc. Keys go by their X key codes (AltGr is 108), since
// by name xdotool presses the first key that holds a symbol at any level.
TEST_F(WindowEndToEnd, SpanishLayoutKeysInTheAnswerFieldAreThePcs) {
  ASSERT_EQ(x("setxkbmap es && echo set"), "set\n") << "no Spanish keyboard on the display";
  ASSERT_NO_FATAL_FAILURE(start_game());
  ASSERT_NO_FATAL_FAILURE(start_playing());
  ASSERT_TRUE(wait_anywhere("Escribe el número", 8000ms));
  auto alt_gr = [&](const std::string& key_codes) {
    x("xdotool keydown --window " + window + " 108");
    keys(key_codes);
    x("xdotool keyup --window " + window + " 108");
  };
  std::string field;
  keys("shift+KP_Home");
  alt_gr("49 10 34");  // º 1 `
  EXPECT_TRUE(field_is("7\\|[", field)) << field;
  keys("alt+47 alt+48");  // ñ ´
  keys("BackSpace BackSpace BackSpace BackSpace");
  alt_gr("35 48 51");  // + ´ ç
  EXPECT_TRUE(field_is("]{}", field)) << field;
  keys("ctrl+34");
  EXPECT_TRUE(wait_anywhere("¿Quieres abandonar esta partida?"));
}

// Alt with ñ on a Spanish layout is the PC's Alt+; which no prompt takes: the
// bar refuses it with the low tone.
TEST_F(WindowEndToEnd, AltEnyeOnASpanishLayoutIsRefused) {
  write_file("Memori.cnf", "Sonido S\n");
  ASSERT_EQ(x("setxkbmap es && echo set"), "set\n") << "no Spanish keyboard on the display";
  ASSERT_NO_FATAL_FAILURE(start_game());
  ASSERT_TRUE(wait_anywhere("Salida"));
  keys("alt+47");
  std::this_thread::sleep_for(800ms);
  expect_one_refusal();
}

// A window that no one can see takes no keys, but it never stops handling
// its events: flooded with more keys than it keeps, it still sleeps while it
// waits and still closes.
TEST_F(WindowEndToEnd, HiddenWindowFloodedWithKeysSleepsAndStillCloses) {
  ASSERT_NO_FATAL_FAILURE(start_game());
  x("xdotool windowunmap --sync " + window);
  flood_with_keys(5000);
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(sleeps()) << "the game spins while its window is hidden";
  close_by_window_manager();
  int status = wait_exit();
  EXPECT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(WindowEndToEnd, HiddenWindowFloodedWithKeysStillEndsOnSigterm) {
  ASSERT_NO_FATAL_FAILURE(start_game());
  x("xdotool windowunmap --sync " + window);
  flood_with_keys(5000);
  kill(game, SIGTERM);
  int status = wait_exit();
  EXPECT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

// Shown again, the window hands the menu the keys it kept, refused one by
// one, and then the keys typed after them.
TEST_F(WindowEndToEnd, HiddenWindowFloodedWithKeysComesBack) {
  ASSERT_NO_FATAL_FAILURE(start_game());
  x("xdotool windowunmap --sync " + window);
  flood_with_keys(5000);
  x("xdotool windowmap --sync " + window);
  keys("Right");
  EXPECT_TRUE(wait_until([&] {
    Screen s = screen();
    if (s.empty()) return false;
    size_t at = utf8_of(s[2], 0, SCREEN_COLS).find("Opciones");
    return at != std::string::npos && s[2][at + 1].bg == LIGHT_GREY;
  }));
  EXPECT_TRUE(sleeps());
}

// Closing the window from the desktop is a normal way out: it ends, as the
// menu's "Salida" does, with the line of what the session played.
TEST_F(WindowEndToEnd, ClosedFromTheDesktopPrintsTheSummaryLine) {
  constexpr int NUMBER_ROW = 11, NUMBER_COLUMN = 29, NUMBER_WIDTH = 23;
  constexpr int PLAYS = 7;  // at the lowest difficulty
  ASSERT_NO_FATAL_FAILURE(start_game());
  ASSERT_NO_FATAL_FAILURE(start_playing());
  for (int play = 0; play < PLAYS; ++play) {
    SCOPED_TRACE("play " + std::to_string(play + 1));
    // The number shown, then hidden: the field waits for the answer.
    ASSERT_TRUE(wait_until(
        [&] { return !text_at(NUMBER_ROW, NUMBER_COLUMN, NUMBER_WIDTH).empty(); }, 8000ms));
    ASSERT_TRUE(
        wait_until([&] { return text_at(NUMBER_ROW, NUMBER_COLUMN, NUMBER_WIDTH).empty(); }));
    keys("1 Return");
  }
  ASSERT_TRUE(wait_anywhere("¿Quieres jugar otra partida?"));
  keys("n");
  ASSERT_TRUE(wait_anywhere("Salida"));
  close_by_window_manager();
  int status = wait_exit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::string out = read_file(folder.path + "/stdout.txt");
  EXPECT_EQ(out.rfind("Partidas: 1. Mejor total: ", 0), 0u) << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
}

// The record of games on a disk that never answers: after the game's table
// the question answers at once and its key works; SIGTERM then ends the
// program at once, and so does the close button (the window goes at once,
// the process once the append's time is out, or at once by a SIGTERM
// meanwhile), with the summary saying the game was not saved.
TEST_F(WindowEndToEnd, ADiskThatNeverAnswersHoldsNeitherTheGameNorItsEnd) {
  constexpr int NUMBER_ROW = 11, NUMBER_COLUMN = 29, NUMBER_WIDTH = 23;
  constexpr int PLAYS = 7;
  constexpr auto AT_ONCE = 1000ms, APPEND_TIME = 2000ms;
  std::string pids = folder.path + "/held";
  struct Case {
    const char* name;
    bool close_button;
    bool then_sigterm;
  };
  for (Case c : {Case{"SIGTERM", false, false}, Case{"close button", true, false},
                 Case{"close button, then SIGTERM", true, true}}) {
    SCOPED_TRACE(c.name);
    write_file("Memori.cnf", "Historial S\n");
    environment = slow_disk_variables(folder.path + "/estado", -1, pids);
    environment.emplace_back("XDG_STATE_HOME", folder.path + "/estado");
    ASSERT_NO_FATAL_FAILURE(start_game());
    ASSERT_NO_FATAL_FAILURE(start_playing());
    for (int play = 0; play < PLAYS; ++play) {
      SCOPED_TRACE("play " + std::to_string(play + 1));
      ASSERT_TRUE(wait_until(
          [&] { return !text_at(NUMBER_ROW, NUMBER_COLUMN, NUMBER_WIDTH).empty(); }, 8000ms));
      ASSERT_TRUE(
          wait_until([&] { return text_at(NUMBER_ROW, NUMBER_COLUMN, NUMBER_WIDTH).empty(); }));
      keys("1 Return");
    }
    Clock::time_point table = Clock::now();
    ASSERT_TRUE(wait_anywhere("¿Quieres jugar otra partida?", AT_ONCE + 500ms))
        << "no question " << ms_since(table) << " ms after the last answer";
    Clock::time_point sent = Clock::now();
    if (c.close_button) {
      close_by_window_manager();
      EXPECT_TRUE(wait_until(
          [&] { return x("xdotool search --onlyvisible --classname '^memorilux$'").empty(); },
          AT_ONCE))
          << "the window still shown " << ms_since(sent) << " ms after the close button";
      if (c.then_sigterm) {
        sent = Clock::now();
        kill(game, SIGTERM);
        int status = wait_exit(AT_ONCE);
        EXPECT_TRUE(WIFSIGNALED(status)) << status << " after " << ms_since(sent) << " ms";
        slow_disk_end_held(pids);
        continue;
      }
      int status = wait_exit(APPEND_TIME + AT_ONCE);
      EXPECT_TRUE(WIFEXITED(status)) << status << " after " << ms_since(sent) << " ms";
      std::string out = read_file(folder.path + "/stdout.txt");
      EXPECT_NE(out.find("La partida no se guardó en el historial: el disco de " + folder.path +
                         "/estado/memorilux/historial.csv no contestó a tiempo."),
                std::string::npos)
          << out;
    } else {
      keys("n");
      EXPECT_TRUE(wait_anywhere("Elige una de las opciones", AT_ONCE))
          << "the key took " << ms_since(sent) << " ms";
      sent = Clock::now();
      kill(game, SIGTERM);
      int status = wait_exit(AT_ONCE);
      EXPECT_TRUE(WIFSIGNALED(status)) << status << " after " << ms_since(sent) << " ms";
    }
    if (game > 0) {
      kill(game, SIGKILL);
      waitpid(game, nullptr, 0);
      game = -1;
    }
    slow_disk_end_held(pids);
  }
}

// The configuration file on a disk that never answers: the window shows its
// title and waits for the file, and the close button and SIGTERM end it at
// once. A read that held the program would hold it for good: 3 s is room
// enough for a loaded machine.
TEST_F(WindowEndToEnd, AConfigurationFileOnADiskThatNeverAnswersStillEnds) {
  constexpr auto AT_ONCE = 3000ms;
  std::string pids = folder.path + "/held";
  for (bool close_button : {true, false}) {
    SCOPED_TRACE(close_button ? "close button" : "SIGTERM");
    write_file("Memori.cnf", "Sonido N\n");
    environment = slow_disk_variables(folder.path, -1, pids);
    ASSERT_NO_FATAL_FAILURE(start_game());
    std::this_thread::sleep_for(300ms);  // waiting for the file by now
    Clock::time_point sent = Clock::now();
    if (close_button)
      close_by_window_manager();
    else
      kill(game, SIGTERM);
    int status = wait_exit(AT_ONCE);
    EXPECT_NE(status, -1) << "still running " << ms_since(sent) << " ms after";
    if (close_button)
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    else
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    if (game > 0) {
      kill(game, SIGKILL);
      waitpid(game, nullptr, 0);
      game = -1;
    }
    slow_disk_end_held(pids);
  }
}

// A file-size limit (ulimit -f) the record reaches: the game goes on, the
// record keeps only whole lines, as it was, and the summary line says the
// game was not saved for want of room, as a full disk.
TEST_F(WindowEndToEnd, AFileSizeLimitOnTheRecordIsAFullDisk) {
  constexpr int NUMBER_ROW = 11, NUMBER_COLUMN = 29, NUMBER_WIDTH = 23;
  constexpr int PLAYS = 7;
  const std::string folder_of_record = folder.path + "/estado/memorilux";
  const std::string record = folder_of_record + "/historial.csv";
  // Longer than what the game writes elsewhere (the summary on its output).
  constexpr std::size_t EARLIER_SIZE = 2048;
  std::string earlier =
      "fecha,dificultad,longitud_inicial,jugadas,aciertos,longitud_maxima_acertada,total,edicion\n"
      "2024-05-01T10:00:00+02:00,Baja,3,7,6,7,42,terminal\n";
  earlier += std::string(EARLIER_SIZE - earlier.size() - 1, 'x') + "\n";
  shell_output("mkdir -p " + shell_quote(folder_of_record) + " && chmod 700 " +
               shell_quote(folder.path + "/estado") + " " + shell_quote(folder_of_record));
  write_file(record, earlier);
  write_file("Memori.cnf", "Historial S\n");
  setenv("XDG_STATE_HOME", (folder.path + "/estado").c_str(), 1);
  // Room for ten bytes of the line: a short write, then EFBIG (and SIGXFSZ).
  // The audio goes nowhere, as no file but the record may reach the limit.
  file_size_limit = earlier.size() + 10;
  audio_driver = "dummy";
  start_game();
  unsetenv("XDG_STATE_HOME");
  if (HasFatalFailure()) return;
  ASSERT_NO_FATAL_FAILURE(start_playing());
  for (int play = 0; play < PLAYS; ++play) {
    SCOPED_TRACE("play " + std::to_string(play + 1));
    ASSERT_TRUE(wait_until(
        [&] { return !text_at(NUMBER_ROW, NUMBER_COLUMN, NUMBER_WIDTH).empty(); }, 8000ms));
    ASSERT_TRUE(
        wait_until([&] { return text_at(NUMBER_ROW, NUMBER_COLUMN, NUMBER_WIDTH).empty(); }));
    keys("1 Return");
  }
  bool asked = false;
  wait_until(
      [&] {
        if (!alive()) return true;
        for (const auto& row : screen())
          if (utf8_of(row, 0, SCREEN_COLS).find("¿Quieres jugar otra partida?") !=
              std::string::npos)
            asked = true;
        return asked;
      },
      8000ms);
  ASSERT_TRUE(asked) << (alive() ? "no question after the table" : "the game ended at its table");
  keys("n");
  ASSERT_TRUE(wait_anywhere("Salida"));
  close_by_window_manager();
  int status = wait_exit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::string out = read_file(folder.path + "/stdout.txt");
  EXPECT_NE(out.find(" La partida no se guardó en el historial: no queda sitio en el disco para " +
                     record + ".\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(read_file(record), earlier);
}

}  // namespace
