#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalog_entry.h"
#include "string_table.h"

// Strings a test gives, as a loaded catalog holds them: entries whose
// offsets count from one block that holds every string's bytes.
struct text_table {
    std::vector<std::string> texts;
    std::string block;
    std::vector<qz::catalog_entry> entries;

    text_table() = default;
    explicit text_table(std::vector<std::string> strings) : texts(std::move(strings)) {
        for (const std::string& text : texts) add(text);
    }

    // Appends a string; the block may move, the offsets stay.
    uint32_t add(const std::string& text) {
        entries.push_back(qz::catalog_entry{static_cast<uint32_t>(text.size()),
                                            static_cast<uint32_t>(block.size())});
        block += text;
        return static_cast<uint32_t>(entries.size() - 1);
    }

    uint32_t count() const { return static_cast<uint32_t>(entries.size()); }

    // A view of it as a string_table, which the caller must not release.
    qz::string_table view() {
        qz::string_table table;
        table.entries = entries.data();
        table.block = block.empty() ? nullptr : &block[0];
        table.count = count();
        return table;
    }
};
