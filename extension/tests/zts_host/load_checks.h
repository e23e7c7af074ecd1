#pragma once

#include "host_options.h"
#include "load_tally.h"

// Checks the whole run's tally against the grid and prints the loads per
// slot and name. Every root and domain must have exactly one slot
// (whichever way requests spelled the directory), the preloaded one being
// slot 0; every name (a language, or a link to one) must have been loaded
// exactly once in its slot, the preloaded ones at module start; only the
// missing language may fail to load; a name keeps one index per slot, its
// own; files are read again only when the grid replaces them. Whether
// linked names share their file's catalog, settle.php counts. Returns the
// number of faults.
int check_loads(const load_tally& tally, const run_grid& grid);
