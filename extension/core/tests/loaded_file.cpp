#include "loaded_file.h"

loaded_file::~loaded_file() { qz::release_mo_contents(contents); }

int loaded_file::load(const std::string& directory, const std::string& domain,
                      const std::string& language, const qz::string_layout& layout) {
    qz::release_mo_contents(contents);
    qz::catalog_file file;
    int result =
        qz::open_catalog(directory.c_str(), language.c_str(), domain.c_str(), file, detail);
    if (result != qz::load_ok) return result;
    identity = file.identity;
    return qz::read_mo_file(file, layout, contents, detail);
}

std::vector<std::string> loaded_file::msgids() const {
    return table_texts(contents.msgids.entries, contents.msgids.count);
}

std::vector<std::string> loaded_file::translations() const {
    return table_texts(contents.translations.entries, contents.translations.count);
}

std::string entry_text(const qz::catalog_entry& entry) {
    return entry.length == 0 ? std::string() : std::string(entry.bytes, entry.length);
}

std::vector<std::string> table_texts(const qz::catalog_entry* table, uint32_t count) {
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < count; ++i) texts.push_back(entry_text(table[i]));
    return texts;
}
