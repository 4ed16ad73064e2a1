/*
 * Splits an extended key from the device into two reads, holding its scan code between them.
 */
#include "platform/keyboard.h"

#include "platform/device.h"

namespace {
int pending_scan_code = -1;  // second half of an extended key already read
}

int keyboard_read_char() {
  if (pending_scan_code >= 0) {
    int scan = pending_scan_code;
    pending_scan_code = -1;
    return scan;
  }
  int code = device().read_key();
  if (code >= EXTENDED_KEY_BASE) {
    // EXTENDED_KEY_BASE + 59 returns 0 now, then 59 without asking the device.
    pending_scan_code = code - EXTENDED_KEY_BASE;
    return 0;
  }
  return code;
}

bool keyboard_key_waiting() {
  return pending_scan_code >= 0 || device().key_waiting();
}
