// The fewest bytes a careful program would send to turn one terminal screen
// into the next: only the cells that changed, with the cheapest cursor moves,
// colour changes only when the colour changes, runs of blanks erased.
#pragma once

#include <cstddef>

#include "terminal_model/vt_screen.h"

struct LeastUpdate {
  int changed_cells;
  size_t bytes;
};

LeastUpdate least_update(const VtScreen& before, bool wrap_pending, const VtScreen& after);
