#pragma once

#include "name_table.h"

#include <cstdint>

// The instruction and type names that rule patterns may use, each with its
// id (value - 1) in the program-wide name table.
extern name_table opcode_names;

// Initialises `opcode_names` (capacity 121, no arena) and registers the 121
// names and the two aliases, in their fixed order.
void load_opcode_names();

// The id of a name (the whole identifier, `length` bytes), or -1.
int32_t opcode_id(const char* text, uint32_t length);
