/*
 * Swaps handler pointers inside existing function-table entries; the caller's record carries the
 * old pointer from takeover to restore.
 */
#include "qz_function_takeover.h"

#include <cstring>

bool take_over_function(taken_over_function& taken, const char* name, zif_handler replacement) {
    auto* function =
        static_cast<zend_function*>(zend_hash_str_find_ptr(CG(function_table), name, strlen(name)));
    if (function == nullptr || function->type != ZEND_INTERNAL_FUNCTION) return false;
    taken.function = &function->internal_function;
    // Saved before the overwrite, or call_original would re-enter the replacement.
    taken.original = taken.function->handler;
    taken.function->handler = replacement;
    return true;
}

void give_back_function(taken_over_function& taken) {
    // A record never filled, or already given back, changes nothing.
    if (taken.function == nullptr) return;
    taken.function->handler = taken.original;
    taken.function = nullptr;
    taken.original = nullptr;
}
