#pragma once

#include "host_options.h"
#include "load_tally.h"

// Checks the whole run's tally against the grid and prints the loads per
// slot and language. Every root and domain must have exactly one slot
// (whichever way requests spelled the directory), the preloaded one being
// slot 0; every catalog must have been read exactly once in its slot, the
// preloaded ones at module start; only the missing language may fail to
// load; a language keeps one index per slot. Returns the number of faults.
int check_loads(const load_tally& tally, const run_grid& grid);
