#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalog_entry.h"
#include "mo_loader.h"

// One catalog file opened and read the way the registry reads it, its
// tables released at the end.
struct loaded_file {
    qz::mo_contents contents;
    qz::file_identity identity;
    char detail[qz::load_detail_size] = {};

    loaded_file() = default;
    loaded_file(const loaded_file&) = delete;
    loaded_file& operator=(const loaded_file&) = delete;
    ~loaded_file();

    int load(const std::string& directory, const std::string& domain, const std::string& language,
             const qz::string_layout& layout = qz::string_layout{});

    std::vector<std::string> msgids() const;
    std::vector<std::string> translations() const;
};

std::string entry_text(const char* block, const qz::catalog_entry& entry);
std::string entry_text(std::string_view text);
std::vector<std::string> table_texts(const qz::string_table& table);
