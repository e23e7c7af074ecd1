/*
 * Builds the table that turns opcode names into numbers and looks names up in it. The numbered
 * names are interned in array order with values from 1, then the aliases with values already in
 * use. Because a lookup returns 0 for an unknown name, opcode_id subtracts 1: ids start at 0 and
 * an unknown name gives -1.
 */
#include "opcode_vocabulary.h"

#include <cstring>

namespace {

// Registered in this order; the n-th name (from 1) gets the value n.
// Ten names a row, as they are numbered.
// clang-format off
const char* const vocabulary[] = {
    "NOP", "C_BOOL", "C_U8", "C_U16", "C_U32", "C_U64", "C_ADDR", "C_CHAR", "C_I8", "C_I16",
    "C_I32", "C_I64", "C_DOUBLE", "C_FLOAT", "EQ", "NE", "LT", "GE", "LE", "GT",
    "ULT", "UGE", "ULE", "UGT", "ORDERED", "UNORDERED", "ADD", "SUB", "MUL", "DIV",
    "MOD", "NEG", "ABS", "SEXT", "ZEXT", "TRUNC", "BITCAST", "INT2FP", "FP2INT", "FP2FP",
    "PROTO", "ADD_OV", "SUB_OV", "MUL_OV", "OVERFLOW", "NOT", "OR", "AND", "XOR", "SHL",
    "SHR", "SAR", "ROL", "ROR", "BSWAP", "CTPOP", "CTLZ", "CTTZ", "MIN", "MAX",
    "COND", "VADDR", "FRAME_ADDR", "PHI", "COPY", "PI", "ARGVAL", "PARAM", "VAR", "FUNC_ADDR",
    "FUNC", "SYM", "LABEL", "STR", "CALL", "TAILCALL", "ALLOCA", "AFREE", "BLOCK_BEGIN", "BLOCK_END",
    "VLOAD", "VLOAD_v", "VSTORE", "VSTORE_v", "RLOAD", "RSTORE", "LOAD", "LOAD_v", "STORE", "STORE_v",
    "TLS", "TRAP", "VA_START", "VA_END", "VA_COPY", "VA_ARG", "GUARD", "GUARD_NOT", "SNAPSHOT", "START",
    "ENTRY", "BEGIN", "IF_TRUE", "IF_FALSE", "CASE_VAL", "CASE_RANGE", "CASE_DEFAULT", "MERGE", "LOOP_BEGIN", "END",
    "LOOP_END", "IF", "SWITCH", "IGOTO", "IJMP", "RETURN", "UNREACHABLE", "ASM", "ASM_OUT", "ASM_GOTO",
    "EXITCALL",
};
// clang-format on

constexpr uint32_t numbered_names = sizeof(vocabulary) / sizeof(vocabulary[0]);
// Adding or removing a name renumbers those after it, and the alias values below must follow.
static_assert(numbered_names == 121, "121 numbered names");

// Aliases are names of their own carrying another name's value.
struct alias {
    const char* name;
    uint32_t value;
};

const alias aliases[] = {
    {"C_INTPTR", 12},  // C_I64
    {"C_UINTPTR", 6},  // C_U64
};

// Counts the aliases too, so all 123 names fit without growing the table.
constexpr uint32_t all_names = numbered_names + sizeof(aliases) / sizeof(aliases[0]);

uint32_t length_of(const char* name) { return static_cast<uint32_t>(std::strlen(name)); }

}  // namespace

// The returned struct carries the only pointer to its heap block, which the caller releases with
// name_table_free.
name_table load_opcode_names() {
    name_table names;
    // No arena is needed: the entries point at string literals, which last as long as the program.
    name_table_init(&names, all_names, 0);
    uint32_t value = 1;
    for (const char* name : vocabulary) name_table_intern(&names, name, length_of(name), value++);
    for (const alias& a : aliases) name_table_intern(&names, a.name, length_of(a.name), a.value);
    return names;
}

// NOP gives 0; C_INTPTR, like C_I64, gives 11.
int32_t opcode_id(const name_table* opcode_names, const char* text, uint32_t length) {
    return static_cast<int32_t>(name_table_find(opcode_names, text, length)) - 1;
}
