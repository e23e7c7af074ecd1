#include "qz_domain_table.h"

void domain_table_start(domain_table& table, uint32_t first_generation) {
    table.directory = nullptr;
    table.default_domain = nullptr;
    table.bindings = nullptr;
    table.codesets = nullptr;
    table.locale_generation = 0;
    table.generation = first_generation;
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
    for (HashTable** map : {&table.bindings, &table.codesets}) {
        if (*map != nullptr) {
            zend_hash_destroy(*map);
            FREE_HASHTABLE(*map);
            *map = nullptr;
        }
    }
}

void bind_string(HashTable*& map, zend_string* domain, zend_string* value) {
    if (map == nullptr) {
        ALLOC_HASHTABLE(map);
        zend_hash_init(map, 8, nullptr, ZVAL_PTR_DTOR, 0);
    }
    zval bound;
    ZVAL_STR_COPY(&bound, value);
    zend_hash_update(map, domain, &bound);
}

// Every entry, and the default one, selects again at its next use.
void new_generation(domain_table& table) {
    table.generation += 2;
    table.current = nullptr;
}

// The engine keeps a string's hash with it: a domain is found by its
// address, else by hash and bytes, its hash computed once per string. An
// entry found by bytes keeps an interned name from then on, so that a
// literal (interned, at one address for the whole request) is found by
// address at its next use even when the entry was claimed under a string
// built at run time.
domain_entry* find_entry(domain_table& table, zend_string* domain, qz::locale_category category) {
    domain_entry* const end = table.entries + table.entry_count;
    for (domain_entry* entry = table.entries; entry != end; ++entry) {
        if (entry->domain == domain && entry->category == category) return entry;
    }
    zend_ulong hash = zend_string_hash_val(domain);
    for (domain_entry* entry = table.entries; entry != end; ++entry) {
        if (ZSTR_H(entry->domain) == hash && entry->category == category &&
            zend_string_equal_content(entry->domain, domain)) {
            if (ZSTR_IS_INTERNED(domain) && !ZSTR_IS_INTERNED(entry->domain)) {
                zend_string_release(entry->domain);
                entry->domain = domain;
            }
            return entry;
        }
    }
    return nullptr;
}

// The next free entry for `domain`, or, all of them in use, the next one in
// turn given up for it. Entries in use are the first `entry_count`.
domain_entry* claim_entry(domain_table& table, zend_string* domain, qz::locale_category category) {
    domain_entry* entry;
    if (table.entry_count < domain_entry_limit) {
        entry = &table.entries[table.entry_count++];
    } else {
        entry = &table.entries[table.next_replaced];
        table.next_replaced = (table.next_replaced + 1) % domain_entry_limit;
        if (table.current == entry) table.current = nullptr;
        zend_string_release(entry->domain);
    }
    release_fallbacks(entry->selection);
    *entry = domain_entry{};
    entry->domain = zend_string_copy(domain);
    zend_string_hash_val(entry->domain);
    entry->category = category;
    entry->generation = table.generation - 1;  // not selected yet (the other parity)
    return entry;
}
