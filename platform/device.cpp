/*
 * Holds the one active device; asking for it before any is installed aborts the program.
 */
#include "platform/device.h"

#include <cstdio>
#include <cstdlib>

namespace {
const Device* active = nullptr;
}

void device_install(const Device* d) {
  active = d;
}

const Device& device() {
  if (!active) {
    std::fputs("memorilux: no hay dispositivo de consola instalado\n", stderr);
    std::abort();
  }
  return *active;
}
