// memorilux_window_bench: the window edition's idle CPU (cursor hidden in the
// main menu, cursor blinking in the answer field) and peak memory under a
// private Xvfb, side by side with the terminal edition's start-up in a
// pseudo-terminal, against their goals.
//   memorilux_window_bench [--idle-seconds S] [--startup-runs N] BINARY [BASELINE]
// BASELINE: a terminal-only build from before the window, whose median
// start-up the terminal edition must stay within 1.5 times of. Without it
// the start-up is set against the same program linked directly with SDL2
// (memorilux_linked_sdl beside this benchmark), for reference.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/report.h"
#include "bench/scenarios.h"
#include "support/common/shell_command.h"
#include "support/common/waiting.h"
#include "support/common/xvfb.h"

namespace {

constexpr int DEFAULT_IDLE_SECONDS = 10;
constexpr int DEFAULT_STARTUP_RUNS = 20;
constexpr double BLINKING_CPU_GOAL = 0.2;  // percent of a core
constexpr double HIDDEN_CPU_GOAL = 0.05;   // nothing but rounding
constexpr long PEAK_RSS_GOAL_KIB = 64 * 1024;
constexpr double STARTUP_BOUND = 1.5;
constexpr int XVFB_WIDTH = 1600, XVFB_HEIGHT = 1000;
constexpr auto WINDOW_TIMEOUT = std::chrono::seconds(10);
constexpr int EXIT_GOALS_MET = 0, EXIT_GOALS_MISSED = 1, EXIT_USAGE = 2;

void pause_ms(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

// CPU time used so far (user + system) by each of the process's threads,
// in nanoseconds, by thread id; empty when it can't be read.
// (/proc/PID/schedstat alone counts only the first thread.)
std::map<std::string, long long> thread_cpu_ns(pid_t pid) {
  std::map<std::string, long long> threads;
  std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* folder = opendir(tasks.c_str());
  if (!folder) return threads;
  while (dirent* task = readdir(folder)) {
    if (task->d_name[0] == '.') continue;
    FILE* f = std::fopen((tasks + "/" + task->d_name + "/schedstat").c_str(), "r");
    long long ns = 0;
    if (f && std::fscanf(f, "%lld", &ns) == 1) threads[task->d_name] = ns;
    if (f) std::fclose(f);
  }
  closedir(folder);
  return threads;
}

long peak_rss_kib(pid_t pid) {
  char path[64], line[256];
  std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
  FILE* f = std::fopen(path, "r");
  long kib = -1;
  while (f && std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "VmHWM:", 6) == 0) kib = std::atol(line + 6);
  if (f) std::fclose(f);
  return kib;
}

// A thread that started within the window counts from its start; one that
// ended within it is missed.
double idle_cpu_percent(pid_t pid, int seconds) {
  auto before = thread_cpu_ns(pid);
  auto start = std::chrono::steady_clock::now();
  pause_ms(seconds * 1000);
  auto after = thread_cpu_ns(pid);
  double wall_ns =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  if (before.empty() || after.empty()) return -1;
  long long used = 0;
  for (const auto& [thread, ns] : after) {
    auto was = before.find(thread);
    used += ns - (was == before.end() ? 0 : was->second);
  }
  return 100.0 * static_cast<double>(used) / wall_ns;
}

struct WindowFigures {
  double hidden_cpu = -1, blinking_cpu = -1;
  long peak_rss = -1;
  std::string failure;
};

WindowFigures measure_window(const std::string& binary, int idle_seconds) {
  WindowFigures f;
  Xvfb x;
  if (!xvfb_start(x, XVFB_WIDTH, XVFB_HEIGHT)) {
    f.failure = "Xvfb can't be started";
    return f;
  }
  char folder[] = "/tmp/memorilux-window-bench-XXXXXX";
  char* program = realpath(binary.c_str(), nullptr);  // before the child changes directory
  pid_t game = program && mkdtemp(folder) ? fork() : -1;
  if (game == 0) {
    if (chdir(folder) != 0) _exit(126);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    setenv("DISPLAY", x.display.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    execl(program, program, "--ventana", static_cast<char*>(nullptr));
    _exit(127);
  }
  std::free(program);
  std::string xdo = "DISPLAY=" + x.display + " xdotool ";
  std::string window;
  auto window_shown = [&] {
    window = shell_output(xdo + "search --classname '^memorilux$' 2>/dev/null");
    while (!window.empty() && window.back() == '\n') window.pop_back();
    return !window.empty();
  };
  if (game > 0) wait_until(window_shown, WINDOW_TIMEOUT);
  if (game < 0 || window.empty()) {
    f.failure = "no window";
  } else {
    pause_ms(1000);  // the main menu, drawn and settled; the cursor is hidden
    f.hidden_cpu = idle_cpu_percent(game, idle_seconds);
    // Juego, the first length as offered, then the answer field once the
    // number has been shown for its second: the cursor blinks there.
    shell_output(xdo + "key --window " + window + " Return 2>/dev/null");
    pause_ms(500);
    shell_output(xdo + "key --window " + window + " Return 2>/dev/null");
    pause_ms(2500);
    f.blinking_cpu = idle_cpu_percent(game, idle_seconds);
    f.peak_rss = peak_rss_kib(game);
  }
  stop(game);
  xvfb_stop(x);
  rmdir(folder);
  return f;
}

const char* verdict(bool met) {
  return met ? "met" : "**missed**";
}

int usage() {
  std::fprintf(stderr,
               "usage: memorilux_window_bench [--idle-seconds S] [--startup-runs N] BINARY "
               "[BASELINE]\n");
  return EXIT_USAGE;
}

std::string beside_this_program(const char* argv0, const char* name) {
  std::string self = argv0;
  size_t slash = self.rfind('/');
  return (slash == std::string::npos ? std::string() : self.substr(0, slash + 1)) + name;
}

}  // namespace

int main(int argc, char** argv) {
  int idle_seconds = DEFAULT_IDLE_SECONDS, startup_runs = DEFAULT_STARTUP_RUNS;
  std::vector<std::string> programs;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--idle-seconds") == 0 && i + 1 < argc)
      idle_seconds = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--startup-runs") == 0 && i + 1 < argc)
      startup_runs = std::atoi(argv[++i]);
    else if (argv[i][0] == '-')
      return usage();
    else
      programs.push_back(argv[i]);
  }
  if (programs.empty() || programs.size() > 2 || idle_seconds < 1 || startup_runs < 1)
    return usage();
  const std::string& binary = programs[0];
  bool have_baseline = programs.size() == 2;
  std::string reference =
      have_baseline ? programs[1] : beside_this_program(argv[0], "memorilux_linked_sdl");

  std::fprintf(stderr, "The window, idle with the cursor hidden and blinking (%d s each)...\n",
               idle_seconds);
  WindowFigures w = measure_window(binary, idle_seconds);
  std::fprintf(stderr, "Start-up in the terminal (%d runs each)...\n", startup_runs);
  StartupRuns own = measure_startup({binary, "xterm-256color"}, startup_runs);
  StartupRuns other = measure_startup({reference, "xterm-256color"}, startup_runs);
  double own_ms = own.ms.empty() ? -1 : median(own.ms);
  double other_ms = other.ms.empty() ? -1 : median(other.ms);

  bool met = w.failure.empty() && own.failure.empty() && other.failure.empty();
  std::printf("\n## The window and the terminal's start-up\n\n");
  std::printf("| Figure | Measured | Goal | |\n|---|---|---|---|\n");
  if (!w.failure.empty()) std::printf("| window | failed: %s | | |\n", w.failure.c_str());
  bool hidden_ok = w.hidden_cpu >= 0 && w.hidden_cpu <= HIDDEN_CPU_GOAL;
  bool blinking_ok = w.blinking_cpu >= 0 && w.blinking_cpu <= BLINKING_CPU_GOAL;
  bool rss_ok = w.peak_rss > 0 && w.peak_rss < PEAK_RSS_GOAL_KIB;
  std::printf("| Window idle CPU, cursor hidden (main menu) | %.3f %% | 0 | %s |\n", w.hidden_cpu,
              verdict(hidden_ok));
  std::printf("| Window idle CPU, cursor blinking (answer field) | %.3f %% | ≤ %.1f %% | %s |\n",
              w.blinking_cpu, BLINKING_CPU_GOAL, verdict(blinking_ok));
  std::printf("| Window peak RSS | %.1f MiB | < 64 MiB | %s |\n", w.peak_rss / 1024.0,
              verdict(rss_ok));
  std::printf("| Terminal start-up, median (%s) | %.2f ms | | |\n", binary.c_str(), own_ms);
  if (have_baseline) {
    bool bound_ok = own_ms > 0 && other_ms > 0 && own_ms <= STARTUP_BOUND * other_ms;
    std::printf("| Baseline start-up, median (%s) | %.2f ms | | |\n", reference.c_str(), other_ms);
    std::printf("| Start-up against the baseline | %.2f× | ≤ %.1f× | %s |\n",
                other_ms > 0 ? own_ms / other_ms : -1.0, STARTUP_BOUND, verdict(bound_ok));
    met = met && bound_ok;
  } else {
    std::printf("| Same program linked with SDL2, median (reference) | %.2f ms | | |\n", other_ms);
    std::printf("| Start-up against the SDL2-linked one | %.2f× | < 1 | %s |\n",
                other_ms > 0 ? own_ms / other_ms : -1.0, verdict(own_ms > 0 && own_ms < other_ms));
  }
  met = met && hidden_ok && blinking_ok && rss_ok;
  return met ? EXIT_GOALS_MET : EXIT_GOALS_MISSED;
}
