#pragma once

#include "name_table.h"

#include <cstdint>

// The instruction and type names that rule patterns may use, each with its
// id (value - 1).

// A new name table (no arena, room for every name) holding the 121
// numbered names and the two aliases, registered in their fixed order. The
// caller releases it with name_table_free.
name_table load_opcode_names();

// The id of a name (the whole identifier, `length` bytes), or -1.
int32_t opcode_id(const name_table* opcode_names, const char* text, uint32_t length);
