// The clocks a device answers with: a monotonic one for its waits and the
// PC's time of day for the program.
#pragma once

#include <cstdint>

// Milliseconds on a clock that never goes back (its start is arbitrary).
uint64_t monotonic_ms();

// The PC's clock: ticks of 1193180/65536 per second since local midnight.
uint32_t pc_ticks_since_midnight();
