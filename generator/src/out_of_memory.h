#pragma once

// Ends the program after an allocation failure: one "ERROR: " line on
// standard error and exit code 1. Nothing in this program can go on without
// the memory it asked for, so there is no recovery path.
[[noreturn]] void fail_out_of_memory();
