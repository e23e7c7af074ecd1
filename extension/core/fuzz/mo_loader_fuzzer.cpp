// The MO loader fed arbitrary files, as the first catalog of a slot and as a
// second language after a fixed well-formed catalog. Properties: a refused
// file changes nothing in the slot; an accepted one has every string equal
// to the bytes its descriptor names inside the file (AddressSanitizer checks
// that every stored byte is readable) and the slot's count is the file's;
// lookups over what was stored stay inside the tables.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "catalog_registry.h"
#include "find_message.h"
#include "fuzz_check.h"
#include "mo_loader.h"
#include "msgid_index.h"
#include "mo_writer.h"
#include "registry_release.h"
#include "temp_dir.h"

namespace {

constexpr uint32_t mo_magic = 0x950412de;
const char* const domain = "ui";
const char* const fixed_language = "aa";
const char* const fuzzed_language = "zz";

const std::vector<mo_message> fixed_messages = {
    {"", "Content-Type: text/plain; charset=UTF-8\n"},
    {"Cancel", "Abbrechen"},
    {"Open", "Offnen"},
};

struct catalog_folder {
    temp_dir dir;
    std::string fuzzed_path;

    catalog_folder() {
        dir.write_catalog(fixed_language, domain, write_mo(fixed_messages));
        fuzzed_path = dir.write_catalog(fuzzed_language, domain, mo_bytes{});
    }
};

const catalog_folder& folder() {
    static const catalog_folder instance;
    return instance;
}

void write_file(const std::string& path, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    fuzz_check(file != nullptr, "the fuzzed catalog can be written");
    fuzz_check(size == 0 || std::fwrite(data, 1, size, file) == size, "whole catalog written");
    fuzz_check(std::fclose(file) == 0, "catalog closed");
}

uint32_t word_at(const uint8_t* data, size_t offset) {
    return static_cast<uint32_t>(data[offset]) | static_cast<uint32_t>(data[offset + 1]) << 8 |
           static_cast<uint32_t>(data[offset + 2]) << 16 |
           static_cast<uint32_t>(data[offset + 3]) << 24;
}

// Entry i of a stored table holds exactly the bytes that descriptor i of the
// file's table at `table_offset` names, and that range lies inside the file.
void check_table_matches_file(const catalog_entry* table, uint32_t count, const uint8_t* data,
                              size_t size, uint32_t table_offset) {
    fuzz_check(table != nullptr, "an accepted catalog stores its table");
    fuzz_check(uint64_t{table_offset} + uint64_t{8} * count <= size, "descriptors inside the file");
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t length = word_at(data, table_offset + size_t{8} * i);
        uint32_t offset = word_at(data, table_offset + size_t{8} * i + 4);
        fuzz_check(table[i].length == length, "stored length is the descriptor's");
        fuzz_check(uint64_t{offset} + length <= size, "accepted strings lie inside the file");
        if (length != 0) {
            fuzz_check(std::memcmp(table[i].bytes, data + offset, length) == 0,
                       "stored bytes are the file's");
        }
    }
}

bool bytewise_sorted(const catalog_entry* table, uint32_t count) {
    for (uint32_t i = 1; i < count; ++i) {
        const catalog_entry& a = table[i - 1];
        const catalog_entry& b = table[i];
        uint32_t common = a.length < b.length ? a.length : b.length;
        int order = common == 0 ? 0 : std::memcmp(a.bytes, b.bytes, common);
        if (order > 0 || (order == 0 && a.length > b.length)) return false;
    }
    return true;
}

// Every msgid as a key: found (when the file kept the catalog order) or not,
// the search must stay inside the table and answer only with an equal entry,
// and the msgid index, where the table gets one, must answer alike.
void check_lookups(const catalog_entry* msgids, uint32_t count) {
    bool sorted = bytewise_sorted(msgids, count);
    msgid_index* index = build_msgid_index(msgids, count);
    fuzz_check(index == nullptr || sorted, "only a sorted table is indexed");
    for (uint32_t i = 0; i < count; ++i) {
        int32_t found = find_message(msgids[i].bytes, msgids[i].length, count, msgids);
        if (index != nullptr) {
            fuzz_check(find_indexed_message(*index, msgids[i].bytes, msgids[i].length) == found,
                       "the index answers as the search");
        }
        if (found == -1) {
            fuzz_check(!sorted, "a sorted table finds each of its msgids");
            continue;
        }
        fuzz_check(found >= 0 && static_cast<uint32_t>(found) < count, "lookup inside the table");
        fuzz_check(msgids[found].length == msgids[i].length &&
                       (msgids[i].length == 0 ||
                        std::memcmp(msgids[found].bytes, msgids[i].bytes, msgids[i].length) == 0),
                   "lookup answers an equal msgid");
    }
    release_msgid_index(index);
}

// Loads the fuzzed file into `slot` the way the registry's callers do and
// checks the outcome against the file.
void load_and_check(catalog_registry& registry, int slot, const uint8_t* data, size_t size) {
    fuzz_check(registry_grow_languages(registry, slot), "list has room");
    const uint32_t index = registry.language_count[slot];
    const uint32_t capacity = registry.language_capacity[slot];
    catalog_entry** catalogs = registry.domain_catalogs[slot];
    const std::vector<catalog_entry*> before(catalogs, catalogs + capacity);
    const uint32_t count_before = registry.domain_message_count[slot];
    const bool first_of_slot = catalogs[0] == nullptr;

    char detail[load_detail_size];
    std::memset(detail, 0x55, sizeof detail);
    int result = load_catalog(folder().dir.path().c_str(), domain, fuzzed_language,
                              static_cast<int32_t>(index), catalogs,
                              &registry.domain_message_count[slot], detail);

    const bool has_header = size >= 28;
    const bool has_magic = has_header && word_at(data, 0) == mo_magic;
    if (has_header && !has_magic) fuzz_check(result == load_bad_magic, "wrong magic gives -2");
    if (result != load_ok) {
        fuzz_check(result == load_bad_magic || result == load_malformed,
                   "an existing file is refused only as bad magic or malformed");
        fuzz_check(result != load_bad_magic || (has_header && !has_magic), "-2 only for a wrong magic");
        fuzz_check(std::memchr(detail, '\0', sizeof detail) != nullptr, "detail is terminated");
        fuzz_check(std::vector<catalog_entry*>(catalogs, catalogs + capacity) == before,
                   "a refused file changes no table");
        fuzz_check(registry.domain_message_count[slot] == count_before,
                   "a refused file keeps the count");
        return;
    }

    fuzz_check(has_magic, "only a file with header and magic is accepted");
    const uint32_t count = word_at(data, 8);
    fuzz_check(registry.domain_message_count[slot] == count, "the slot takes the file's count");
    if (first_of_slot) {
        check_table_matches_file(catalogs[0], count, data, size, word_at(data, 12));
    } else {
        fuzz_check(catalogs[0] == before[0], "the slot's msgids stay");
        fuzz_check(count == count_before, "a second language has the slot's count");
    }
    check_table_matches_file(catalogs[index], count, data, size, word_at(data, 16));
    for (uint32_t i = 1; i < capacity; ++i) {
        if (i != index) fuzz_check(catalogs[i] == before[i], "other languages' tables stay");
    }
    fuzz_check(registry_add_language(registry, slot, fuzzed_language) == index,
               "the language is recorded at the loaded index");
    check_lookups(catalogs[0], count);
}

int fresh_slot(catalog_registry& registry) {
    int slot = registry_add_domain(registry, folder().dir.path().c_str(), domain);
    fuzz_check(slot == 0, "slot created");
    fuzz_check(registry_init_languages(registry, slot), "language list initialised");
    return slot;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    write_file(folder().fuzzed_path, data, size);

    catalog_registry first;
    load_and_check(first, fresh_slot(first), data, size);
    registry_release(first);

    catalog_registry second;
    int slot = fresh_slot(second);
    char detail[load_detail_size];
    fuzz_check(load_catalog(folder().dir.path().c_str(), domain, fixed_language, 1,
                            second.domain_catalogs[slot], &second.domain_message_count[slot],
                            detail) == load_ok,
               "the fixed catalog loads");
    fuzz_check(registry_add_language(second, slot, fixed_language) == 1, "fixed language recorded");
    load_and_check(second, slot, data, size);
    registry_release(second);
    return 0;
}
