/*
 * Keeps one hook; setting another replaces it, null removes it.
 */
#include "platform/leaving_hook.h"

namespace {

LeavingHook installed = nullptr;

}  // namespace

void set_leaving_hook(LeavingHook hook) {
  installed = hook;
}

void run_leaving_hook() {
  if (installed) installed();
}
