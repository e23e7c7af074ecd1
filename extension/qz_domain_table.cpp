#include "qz_domain_table.h"

void domain_table_start(domain_table& table) {
    table.directory = nullptr;
    table.default_domain = nullptr;
    table.bindings = nullptr;
    table.generation = 0;
    table.current = nullptr;
    for (domain_entry& entry : table.entries) entry = domain_entry{};
    table.entry_count = 0;
    table.next_replaced = 0;
}

void release_fallbacks(request_selection& selection) {
    if (selection.fallbacks != nullptr) efree(selection.fallbacks);
    selection.fallbacks = nullptr;
    selection.fallback_count = 0;
}

void domain_table_forget(domain_table& table) {
    for (uint32_t i = 0; i < table.entry_count; ++i) {
        domain_entry& entry = table.entries[i];
        zend_string_release(entry.domain);
        entry.domain = nullptr;
        release_fallbacks(entry.selection);
    }
    table.entry_count = 0;
    table.next_replaced = 0;
    table.current = nullptr;
    if (table.default_domain != nullptr) zend_string_release(table.default_domain);
    table.default_domain = nullptr;
    if (table.directory != nullptr) zend_string_release(table.directory);
    table.directory = nullptr;
    if (table.bindings != nullptr) {
        zend_hash_destroy(table.bindings);
        FREE_HASHTABLE(table.bindings);
        table.bindings = nullptr;
    }
}
