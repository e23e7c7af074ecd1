/*
 * Loads one catalog through the open and read steps that the library offers, owns the resulting
 * contents until destruction, and copies its strings out for comparison.
 */
#include "loaded_file.h"

loaded_file::~loaded_file() { qz::release_mo_contents(contents); }

int loaded_file::load(const std::string& directory, const std::string& domain,
                      const std::string& language, const qz::string_layout& layout) {
    // Frees the last load first, so an object can be reused. If opening fails, `contents` stays
    // released but `identity` keeps its earlier value; if only reading fails, `identity` is
    // already the new file's.
    qz::release_mo_contents(contents);
    qz::catalog_file file;
    int result =
        qz::open_catalog(directory.c_str(), language.c_str(), domain.c_str(), file, detail);
    if (result != qz::load_ok) return result;
    identity = file.identity;
    return qz::read_mo_file(file, layout, contents, detail);
}

std::vector<std::string> loaded_file::msgids() const { return table_texts(contents.msgids); }

std::vector<std::string> loaded_file::translations() const {
    return table_texts(contents.translations);
}

std::string entry_text(const char* block, const qz::catalog_entry& entry) {
    return entry_text(qz::text_of(block, entry));
}

std::string entry_text(std::string_view text) { return std::string(text); }

std::vector<std::string> table_texts(const qz::string_table& table) {
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < table.count; ++i) texts.push_back(entry_text(qz::text_of(table, i)));
    return texts;
}
