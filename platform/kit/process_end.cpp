#include "platform/kit/process_end.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

void end_process_by_signal(int sig) {
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  // The calling thread's mask: the window device blocks quit signals in all
  // of its threads.
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  _exit(128 + sig);
}
