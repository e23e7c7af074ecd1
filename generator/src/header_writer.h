#pragma once

#include "hash_search.h"
#include "rule_set.h"

// Writes the whole header to standard output and flushes it: the comment
// line and the enumeration of the rules, then the table of `found`, the
// semi-perfect marker line when set and the hash-key function; with no
// table found (null), the one-slot fallback table and a function that
// returns 0. A failed write ends the program (see checked_output.h).
void write_header(const rule_set& rules, const hash_table* found);
