/*
 * Runs the search into one shared slot table, then prints that table, the marker if set and the
 * function with the shifts and size found, or a one-slot fallback.
 */
#include "hash_emitter.h"

#include "checked_output.h"
#include "hash_search.h"

namespace {

uint32_t slot_table[slot_table_size];

}  // namespace

void emit_hash_table(const uint32_t* slots, uint32_t size) {
    // The extra element keeps a read of the slot after the last home in bounds: size 5 declares 6.
    write_output("static const uint32_t _zt_fold_hash[%d] = {\n", static_cast<int>(size + 1u));
    for (uint32_t i = 0; i < size; ++i)
        write_output("\t0x%08x,\n", static_cast<unsigned>(slots[i]));
    write_output("\t0x%08x\n", 0u);
    write_output("};\n\n");
}

int32_t find_hash_function(const uint32_t* rule_keys, int32_t rule_count) {
    hash_function f;
    if (search_hash_function(rule_keys, rule_count, slot_table, &f)) {
        emit_hash_table(slot_table, f.size);
        if (f.semi_perfect) write_output("#define ZT_FOLD_SEMI_PERFECT_HASH\n\n");
        write_output(
            "static uint32_t _zt_fold_hashkey(uint32_t h)\n{\n\treturn (((h << %d) - h) << %d) %% "
            "%d;\n}\n",
            static_cast<int>(f.first_shift), static_cast<int>(f.second_shift),
            static_cast<int>(f.size));
        return 1;
    }
    // Size 1 prints two zero elements, so the fallback function's 0 is a valid index.
    slot_table[0] = 0;
    emit_hash_table(slot_table, 1);
    write_output("static uint32_t _zt_fold_hashkey(uint32_t h)\n{\n\treturn 0;\n}\n");
    return 0;
}
