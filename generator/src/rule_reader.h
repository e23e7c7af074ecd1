#pragma once

#include "rule_set.h"

#include <cstdio>

// Reads rule text from `input` to its end: every line that begins with the
// rule prefix is a rule, numbered by its line. Loads the opcode vocabulary
// for the parser and releases it before returning. True with every rule in
// `rules`; false after an input error (too many rules, a rejected pattern,
// a read error), whose one "ERROR: " line is written to standard error.
// Later lines are not read.
bool read_rules(std::FILE* input, rule_set* rules);
