#include "platform/record_worker.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/record_lines.h"

namespace {

// The program waits this long past a worker's time for its word, which the
// worker sends as soon as its append is over.
constexpr int64_t REPORT_MARGIN_MS = 50;
// A worker reading the earlier lines stops after this long whatever happens
// (the program stops it sooner when it is left).
constexpr unsigned LEARNING_LIMIT_S = 60;
// The worker's descriptor for its reports, and the status it ends with when
// its time is out.
constexpr int REPORT_FD = 3;
constexpr int STATUS_TIME_OUT = 3;
constexpr int MS_PER_S = 1000, US_PER_MS = 1000, NS_PER_MS = 1'000'000;
constexpr unsigned FALLBACK_DESCRIPTORS = 1024;
// Workers done with, reaped when they have ended (never waited for: one may
// be held by the disk).
constexpr int STRAYS_MAX = 8;

// The signals a worker leaves to the program: they end the program at once,
// and the worker carries its append to its end or to its time, so that it
// never leaves a cut line. A file-size limit fails the write (EFBIG) rather
// than ending the worker in the middle of it.
constexpr int SIGNALS_LEFT_TO_THE_PROGRAM[] = {SIGINT,  SIGTERM, SIGHUP,   SIGQUIT,
                                               SIGTSTP, SIGTTIN, SIGTTOU,  SIGPIPE,
                                               SIGUSR1, SIGUSR2, SIGWINCH, SIGXFSZ};

enum ReportKind : int32_t { APPENDED = 1, LEARNED = 2 };

struct AppendReport {
  int32_t kind;
  int32_t error;
  RecordAppendNote note;
};

struct LearnedHead {
  int32_t kind;
  int32_t size;
};

struct Worker {
  pid_t pid = -1;
  int fd = -1;           // the read end of its reports
  int64_t deadline = 0;  // on the monotonic clock, in ms
  bool learns = false;
  void* learned = nullptr;
  std::size_t learned_size = 0;
  unsigned char bytes[sizeof(AppendReport) + sizeof(LearnedHead) + RECORD_LEARNED_MAX] = {};
  std::size_t got = 0;
  bool ended = false;  // it will send nothing more
};

Worker appender;  // the worker of the last append started
Worker learner;   // a worker reading on after its append
pid_t held = -1;  // a worker given up on: the disk may hold it still
pid_t strays[STRAYS_MAX] = {-1, -1, -1, -1, -1, -1, -1, -1};

int64_t now_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * MS_PER_S + t.tv_nsec / NS_PER_MS;
}

bool reaped(pid_t pid) {
  int status = 0;
  pid_t r = waitpid(pid, &status, WNOHANG);
  return r == pid || (r < 0 && errno == ECHILD);
}

void reap_strays() {
  for (pid_t& pid : strays)
    if (pid > 0 && reaped(pid)) pid = -1;
  if (held > 0 && reaped(held)) held = -1;
}

void let_go(pid_t pid) {
  if (reaped(pid)) return;
  for (pid_t& slot : strays)
    if (slot <= 0) {
      slot = pid;
      return;
    }
}

// Done with the worker: its reports closed, the process reaped once ended.
void finish(Worker& w) {
  if (w.fd >= 0) close(w.fd);
  if (w.pid > 0) let_go(w.pid);
  w = Worker{};
}

// Reads what the worker has sent, waiting at most wait_ms for some.
void receive(Worker& w, int64_t wait_ms) {
  if (w.fd < 0 || w.ended) return;
  pollfd p{w.fd, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(wait_ms > 0 ? wait_ms : 0)) <= 0) return;
  ssize_t n = read(w.fd, w.bytes + w.got, sizeof w.bytes - w.got);
  if (n > 0)
    w.got += static_cast<std::size_t>(n);
  else if (n == 0 || (errno != EINTR && errno != EAGAIN))
    w.ended = true;
}

// True once the worker has sent `needed` bytes; false when it won't, or not
// by `until`.
bool wait_for(Worker& w, std::size_t needed, int64_t until) {
  for (;;) {
    if (w.got >= needed) return true;
    if (w.ended || w.fd < 0) return false;
    int64_t left = until - now_ms();
    receive(w, left);
    if (left <= 0 && w.got < needed) return false;
  }
}

// ---- the worker's side ----------------------------------------------------

void on_time_out(int) {
  _exit(STATUS_TIME_OUT);
}

void set_handler(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, nullptr);
}

// The program's handlers are the program's: the worker has its own.
void worker_signals() {
  for (int s = 1; s < NSIG; ++s)
    if (s != SIGKILL && s != SIGSTOP) set_handler(s, SIG_DFL);
  for (int s : SIGNALS_LEFT_TO_THE_PROGRAM) set_handler(s, SIG_IGN);
  set_handler(SIGALRM, on_time_out);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Only its reports stay open: a worker the disk holds keeps no terminal, no
// pipe and no window connection of the program's.
void worker_descriptors(int report) {
  if (report != REPORT_FD) dup2(report, REPORT_FD);
  if (close_range(REPORT_FD + 1, ~0U, 0) != 0)
    for (unsigned fd = REPORT_FD + 1; fd < FALLBACK_DESCRIPTORS; ++fd) close(static_cast<int>(fd));
  int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  for (int fd = 0; fd < REPORT_FD; ++fd) {
    if (null >= 0)
      dup2(null, fd);
    else
      close(fd);
  }
  if (null > REPORT_FD) close(null);
}

void arm_timer(int64_t ms) {
  itimerval timer{};
  timer.it_value.tv_sec = static_cast<time_t>(ms / MS_PER_S);
  timer.it_value.tv_usec = static_cast<suseconds_t>(ms % MS_PER_S * US_PER_MS);
  setitimer(ITIMER_REAL, &timer, nullptr);
}

void send(const void* bytes, std::size_t length) {
  (void)!write(REPORT_FD, bytes, length);  // at most PIPE_BUF: one piece
}

[[noreturn]] void run_worker(const RecordAppendJob& job, int report, int64_t deadline,
                             pid_t program) {
  worker_signals();
  worker_descriptors(report);
  int64_t left = deadline - now_ms();
  if (left <= 0) _exit(STATUS_TIME_OUT);
  arm_timer(left);
  AppendReport appended{APPENDED, 0, {}};
  FileError error = record_file_append(job.folder, job.name, job.header, job.line, &appended.note);
  arm_timer(0);
  appended.error = static_cast<int32_t>(error);
  send(&appended, sizeof appended);
  int64_t size_before = appended.note.size_before;
  if (!job.on_earlier_line || error != FileError::none) _exit(0);
  // Reading only from here on: it may be stopped at any time.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != program) _exit(0);
  alarm(LEARNING_LIMIT_S);
  char path[RECORD_PATH_CAP];
  if (size_before > 0) {
    if (!record_append_path(job.folder, job.name, job.header, job.line, path) ||
        record_file_read(path, size_before, job.on_earlier_line, job.learned) != FileError::none)
      _exit(0);
  }
  unsigned char message[sizeof(LearnedHead) + RECORD_LEARNED_MAX];
  LearnedHead head{LEARNED, static_cast<int32_t>(job.learned_size)};
  std::memcpy(message, &head, sizeof head);
  std::memcpy(message + sizeof head, job.learned, job.learned_size);
  send(message, sizeof head + job.learned_size);
  _exit(0);
}

}  // namespace

bool record_append_start(const RecordAppendJob& job) {
  reap_strays();
  if (held > 0 || appender.pid > 0) return false;
  bool learns = job.on_earlier_line && job.learned && job.learned_size <= RECORD_LEARNED_MAX;
  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) return false;
  int64_t deadline = now_ms() + job.deadline_ms;
  pid_t program = getpid();
  RecordAppendJob own = job;
  if (!learns) own.on_earlier_line = nullptr;
  pid_t pid = fork();
  if (pid == 0) run_worker(own, pipe_ends[1], deadline, program);
  close(pipe_ends[1]);
  if (pid < 0) {
    close(pipe_ends[0]);
    return false;
  }
  fcntl(pipe_ends[0], F_SETFL, O_NONBLOCK);
  appender = Worker{};
  appender.pid = pid;
  appender.fd = pipe_ends[0];
  appender.deadline = deadline;
  appender.learns = learns;
  appender.learned = job.learned;
  appender.learned_size = job.learned_size;
  return true;
}

bool record_append_held() {
  reap_strays();
  return held > 0;
}

RecordAppendOutcome record_append_outcome(int wait_ms) {
  reap_strays();
  if (appender.pid <= 0) return {RecordAppendState::none, FileError::none, {}};
  int64_t give_up_at = appender.deadline + REPORT_MARGIN_MS;
  int64_t until = wait_ms < 0 ? give_up_at : now_ms() + wait_ms;
  if (until > give_up_at) until = give_up_at;
  if (!wait_for(appender, sizeof(AppendReport), until)) {
    int64_t now = now_ms();
    if (!appender.ended && now < give_up_at)
      return {RecordAppendState::pending, FileError::none, {}};
    if (appender.ended && now < appender.deadline) {  // killed before its time
      finish(appender);
      return {RecordAppendState::done, FileError::failed, {}};
    }
    // Its time is out (it ends itself then). One still silent may be held by
    // the disk: no other worker starts until it has ended.
    if (!appender.ended) {
      held = appender.pid;
      appender.pid = -1;
    }
    finish(appender);
    return {RecordAppendState::timed_out, FileError::none, {}};
  }
  AppendReport report{};
  std::memcpy(&report, appender.bytes, sizeof report);
  RecordAppendOutcome outcome{RecordAppendState::done, static_cast<FileError>(report.error),
                              report.note};
  if (appender.learns && outcome.error == FileError::none) {
    learner = appender;
    learner.got -= sizeof report;
    std::memmove(learner.bytes, learner.bytes + sizeof report, learner.got);
    appender = Worker{};
  } else {
    finish(appender);
  }
  return outcome;
}

RecordLearning record_learning(int wait_ms, bool give_up) {
  reap_strays();
  if (learner.pid <= 0) return RecordLearning::none;
  if (wait_for(learner, sizeof(LearnedHead) + learner.learned_size, now_ms() + wait_ms)) {
    std::memcpy(learner.learned, learner.bytes + sizeof(LearnedHead), learner.learned_size);
    finish(learner);
    return RecordLearning::learned;
  }
  if (!learner.ended && !give_up) return RecordLearning::reading;
  if (!learner.ended) kill(learner.pid, SIGKILL);
  finish(learner);
  return RecordLearning::none;
}
