#pragma once

#include <cstdint>
#include <string>

// A second, independent reading of a rule line, written from the rule
// grammar alone so that the fuzzers can hold the generator's parser to it:
// its own copy of the vocabulary and a token-based parser instead of the
// parser's character steps.

// The id of an instruction or type name, or -1 for any other text.
int32_t reference_opcode_id(const std::string& name);

// The pattern key of a zero-terminated rule line that begins with
// "ZT_FOLD(", or 0 when the line is rejected. Only the bytes before the
// first zero byte count.
uint32_t reference_pattern_key(const char* line);
