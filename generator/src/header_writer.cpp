#include "header_writer.h"

#include "checked_output.h"

#include <cstdint>

namespace {

void write_rule_enumeration(const rule_set& rules) {
    write_output("/* This file is generated from \"zt_fold\". Do not edit! */\n\n");
    write_output("typedef enum _zt_fold_rule_id {\n");
    for (int32_t i = 0; i < rules.rule_count; ++i)
        write_output("\tZT_RULE_%d,\n", static_cast<int>(rules.rule_lines[i]));
    write_output("\t_ZT_RULE_LAST\n");
    write_output("} zt_fold_rule_id;\n\n");
}

// The table: size + 1 elements, the last one always 0.
void emit_hash_table(const uint32_t* slots, uint32_t size) {
    write_output("static const uint32_t _zt_fold_hash[%d] = {\n", static_cast<int>(size + 1u));
    for (uint32_t i = 0; i < size; ++i)
        write_output("\t0x%08x,\n", static_cast<unsigned>(slots[i]));
    write_output("\t0x%08x\n", 0u);
    write_output("};\n\n");
}

void write_hash_table(const hash_table* found) {
    const char* function_head = "static uint32_t _zt_fold_hashkey(uint32_t h)\n{\n";
    if (found == nullptr) {
        const uint32_t empty_slot = 0;
        emit_hash_table(&empty_slot, 1);
        write_output("%s\treturn 0;\n}\n", function_head);
        return;
    }
    const hash_function& f = found->function;
    emit_hash_table(found->slots, f.size);
    if (f.semi_perfect) write_output("#define ZT_FOLD_SEMI_PERFECT_HASH\n\n");
    write_output("%s\treturn (((h << %d) - h) << %d) %% %d;\n}\n", function_head,
                 static_cast<int>(f.first_shift), static_cast<int>(f.second_shift),
                 static_cast<int>(f.size));
}

}  // namespace

void write_header(const rule_set& rules, const hash_table* found) {
    write_rule_enumeration(rules);
    write_hash_table(found);
    finish_output();
}
