// The MO loader fed arbitrary files, read alone (with and without a string
// layout) and through a registry as a second language after a fixed
// well-formed catalog. Properties: a refused file keeps nothing and changes
// nothing in the registry; an accepted one has every string equal to the
// bytes its descriptor names inside the file (AddressSanitizer checks that
// every stored byte is readable); lookups over what was stored stay inside
// the tables, and a language's lookups never answer from another's msgids;
// a conversion to another charset keeps or drops each entry whole.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "catalog_codeset.h"
#include "find_message.h"
#include "fuzz_check.h"
#include "locale_selection.h"
#include "message_lookup.h"
#include "mo_loader.h"
#include "mo_writer.h"
#include "msgid_index.h"
#include "temp_dir.h"
#include "utf_convert.h"

using namespace qz;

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

uint32_t word_at(const uint8_t* data, size_t offset) {
    return static_cast<uint32_t>(data[offset]) | static_cast<uint32_t>(data[offset + 1]) << 8 |
           static_cast<uint32_t>(data[offset + 2]) << 16 |
           static_cast<uint32_t>(data[offset + 3]) << 24;
}

// Entry i of a stored table holds exactly the bytes that descriptor i of the
// file's table at `table_offset` names, and that range lies inside the file.
void check_table_matches_file(const string_table& table, const uint8_t* data, size_t size,
                              uint32_t table_offset, uint32_t header_size) {
    const uint32_t count = table.count;
    fuzz_check(table.entries != nullptr, "an accepted catalog stores its table");
    fuzz_check(uint64_t{table_offset} + uint64_t{8} * count <= size, "descriptors inside the file");
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t length = word_at(data, table_offset + size_t{8} * i);
        uint32_t offset = word_at(data, table_offset + size_t{8} * i + 4);
        const catalog_entry& entry = table.entries[i];
        fuzz_check(entry.length == length, "stored length is the descriptor's");
        fuzz_check(uint64_t{offset} + length <= size, "accepted strings lie inside the file");
        if (length == 0) continue;
        const char* bytes = start_of(table, i);
        fuzz_check(std::memcmp(bytes, data + offset, length) == 0, "stored bytes are the file's");
        if (header_size != 0) {
            fuzz_check(bytes[length] == '\0', "a laid-out string ends in a NUL");
            uint32_t stored = 0;
            std::memcpy(&stored, bytes - header_size, sizeof stored);
            fuzz_check(stored == length, "its header was written");
        }
    }
}

bool bytewise_sorted(const string_table& table) {
    for (uint32_t i = 1; i < table.count; ++i) {
        const catalog_entry& a = table.entries[i - 1];
        const catalog_entry& b = table.entries[i];
        uint32_t common = a.length < b.length ? a.length : b.length;
        int order =
            common == 0 ? 0 : std::memcmp(table.block + a.offset, table.block + b.offset, common);
        if (order > 0 || (order == 0 && a.length > b.length)) return false;
    }
    return true;
}

// What qzgettext gives for a key, the same through the slot, through the
// index's entries and by binary search (an index exists only over a table
// in strictly ascending order, where the search finds what it holds).
const char* qzgettext_answer(lookup_tables tables, const char* key, uint32_t length) {
    uint64_t hash = tables.index != nullptr ? tables.index->hasher(key, length) : 0;
    const char* reached = find_translation(tables, hash, key, length);
    tables.slot_translations = nullptr;
    fuzz_check(find_translation(tables, hash, key, length) == reached,
               "the way through the index's entries answers alike");
    tables.index = nullptr;
    fuzz_check(find_translation(tables, 0, key, length) == reached,
               "the binary search answers alike");
    return reached;
}

// What qzgettext gives for an entry found by `key`: the translation up to
// its first NUL, as gettext() hands it out as a C string; the whole of it
// for a key holding a NUL (a plural entry's msgid, byte for byte).
const char* answer_of(const lookup_tables& tables, int32_t entry, const char* key,
                      uint32_t length) {
    if (length != 0 && std::memchr(key, '\0', length) != nullptr)
        return whole_translation(tables, entry).data();
    return translation_form(tables, entry, 0).data();
}

// What qzgettext gives for a key, by the exact and singular searches: the
// equal msgid's entry; else, for a key without a NUL, the entry the
// singular search finds (equal to the key where a table out of order hid it
// from the exact one, or a plural entry); null for none.
const char* expected_answer(const lookup_tables& tables, const char* key, uint32_t length) {
    int32_t entry = find_exact(tables, key, length);
    if (entry >= 0) return answer_of(tables, entry, key, length);
    if (length != 0 && std::memchr(key, '\0', length) != nullptr) return nullptr;
    entry = find_by_singular(tables, key, length);
    if (entry < 0) return nullptr;
    return answer_of(tables, entry, key, length);
}

// The singular of a plural msgid as qzgettext's key: in a sorted table,
// the equal msgid's translation where there is one, else the first form of
// an entry with that singular.
void check_singular_key(const lookup_tables& tables, std::string_view msgid, bool sorted) {
    const void* nul = msgid.empty() ? nullptr : std::memchr(msgid.data(), '\0', msgid.size());
    if (nul == nullptr) return;
    auto length = static_cast<uint32_t>(static_cast<const char*>(nul) - msgid.data());
    const char* reached = qzgettext_answer(tables, msgid.data(), length);
    fuzz_check(reached == expected_answer(tables, msgid.data(), length),
               "a singular gives the equal msgid's translation, else its entry's first form");
    if (sorted) fuzz_check(reached != nullptr, "a sorted table finds each of its singulars");
}

// Every msgid as a key: found (when the file kept the catalog order) or not,
// the lookups stay inside the table and answer only with an equal entry.
void check_lookups(const lookup_tables& tables, bool sorted) {
    for (uint32_t i = 0; i < tables.count; ++i) {
        const std::string_view text = text_of(tables.msgid_block, tables.msgids[i]);
        const char* bytes = text.data();
        const auto length = static_cast<uint32_t>(text.size());
        int32_t found = find_exact(tables, bytes, length);
        int32_t searched =
            find_message(bytes, length, tables.count, tables.msgids, tables.msgid_block);
        if (tables.index != nullptr)
            fuzz_check(found == searched, "the index answers as the search");
        check_singular_key(tables, text, sorted);
        // qzgettext's way, through the slot to the translation.
        const char* reached = qzgettext_answer(tables, bytes, length);
        if (found == -1) {
            fuzz_check(!sorted, "a sorted table finds each of its msgids");
            // Out of order, the singular search may find what the exact one missed.
            fuzz_check(reached == expected_answer(tables, bytes, length),
                       "qzgettext's way finds no more");
            continue;
        }
        fuzz_check(found >= 0 && static_cast<uint32_t>(found) < tables.count,
                   "lookup inside the table");
        fuzz_check(reached == answer_of(tables, found, bytes, length),
                   "qzgettext's way reaches the entry's translation");
        fuzz_check(text_of(tables.msgid_block, tables.msgids[found]) == text,
                   "lookup answers an equal msgid");
        std::string_view form = translation_form(tables, found, 1);
        fuzz_check(form.size() <= tables.translations[found].length,
                   "a form is no longer than its translation");
    }
}

void header_length(void* header, const char*, uint32_t length) {
    std::memcpy(header, &length, sizeof length);
}

// The file alone, as the registry reads it.
void read_alone(const uint8_t* data, size_t size, uint32_t header_size) {
    catalog_file file;
    char detail[load_detail_size];
    fuzz_check(
        open_catalog(folder().dir.path().c_str(), fuzzed_language, domain, file, detail) == load_ok,
        "an existing file opens");
    string_layout layout;
    layout.header_size = header_size;
    if (header_size != 0) layout.write_header = header_length;
    mo_contents contents;
    std::memset(detail, 0x55, sizeof detail);
    int result = read_mo_file(file, layout, contents, detail);

    const bool has_header = size >= 28;
    const bool has_magic = has_header && word_at(data, 0) == mo_magic;
    if (has_header && !has_magic) fuzz_check(result == load_bad_magic, "wrong magic gives -2");
    if (result != load_ok) {
        fuzz_check(result == load_bad_magic || result == load_malformed,
                   "an existing file is refused only as bad magic or malformed");
        fuzz_check(result != load_bad_magic || (has_header && !has_magic),
                   "-2 only for a wrong magic");
        fuzz_check(std::memchr(detail, '\0', sizeof detail) != nullptr, "detail is terminated");
        fuzz_check(contents.msgids.entries == nullptr && contents.translations.entries == nullptr,
                   "a refused file keeps nothing");
        return;
    }
    fuzz_check(has_magic, "only a file with header and magic is accepted");
    fuzz_check(contents.msgids.count == word_at(data, 8), "the file's count");
    check_table_matches_file(contents.msgids, data, size, word_at(data, 12), 0);
    check_table_matches_file(contents.translations, data, size, word_at(data, 16), header_size);
    release_mo_contents(contents);
}

// The file read alone and its translations converted to `target`: on any
// outcome but a conversion the tables are as read; after one, every entry
// kept is one that was read, in its order, and laid out, and a text
// converted to UTF-8 is well-formed UTF-8.
void convert_alone(const char* target) {
    catalog_file file;
    char detail[load_detail_size];
    fuzz_check(
        open_catalog(folder().dir.path().c_str(), fuzzed_language, domain, file, detail) == load_ok,
        "an existing file opens");
    string_layout layout;
    layout.header_size = 24;
    layout.write_header = header_length;
    mo_contents contents;
    if (read_mo_file(file, layout, contents, detail) != load_ok) return;
    const std::vector<catalog_entry> msgids(contents.msgids.entries,
                                            contents.msgids.entries + contents.msgids.count);
    const std::vector<catalog_entry> translations(
        contents.translations.entries, contents.translations.entries + contents.translations.count);
    codeset_report report = convert_translations(contents, target, layout);
    if (report.outcome != codeset_outcome::converted) {
        fuzz_check(contents.msgids.count == msgids.size() &&
                       contents.translations.count == translations.size(),
                   "an unconverted catalog keeps its entries");
        for (size_t i = 0; i < msgids.size(); ++i) {
            fuzz_check(contents.translations.entries[i].offset == translations[i].offset &&
                           contents.translations.entries[i].length == translations[i].length,
                       "an unconverted catalog keeps its translations");
        }
        release_mo_contents(contents);
        return;
    }
    const uint32_t kept = contents.msgids.count;
    fuzz_check(kept == contents.translations.count && kept + report.dropped == msgids.size(),
               "every entry is kept or dropped with its translation");
    size_t read = 0;
    for (uint32_t i = 0; i < kept; ++i) {
        const catalog_entry& msgid = contents.msgids.entries[i];
        while (read < msgids.size() &&
               (msgids[read].offset != msgid.offset || msgids[read].length != msgid.length)) {
            ++read;
        }
        fuzz_check(read < msgids.size() && msgids[read].length == msgid.length,
                   "the msgids kept are those read, in their order");
        const catalog_entry& text = contents.translations.entries[i];
        fuzz_check(text.length <= 4 * uint64_t{translations[read].length},
                   "a converted text is at most four times as long");
        ++read;
        if (text.length == 0) continue;
        const char* bytes = start_of(contents.translations, i);
        uint32_t stored = 0;
        std::memcpy(&stored, bytes - 24, sizeof stored);
        fuzz_check(stored == text.length && bytes[text.length] == '\0',
                   "a converted text is laid out");
        if (std::strcmp(target, "UTF-8") == 0) {
            fuzz_check(qzplat::utf8_to_utf16(bytes, text.length, nullptr, true) !=
                           qzplat::conversion_refused,
                       "a text converted to UTF-8 is well-formed");
        }
    }
    release_mo_contents(contents);
}

// The file as a second language of a slot: its own msgids, the first
// language's untouched.
void select_after_fixed(size_t size) {
    catalog_registry registry;
    load_settings settings;
    log_messages messages;
    const char* directory = folder().dir.path().c_str();
    locale_selection fixed =
        select_in_registry(registry, directory, domain, fixed_language, settings, messages);
    fuzz_check(fixed.lang_slot == 1, "the fixed catalog loads");
    locale_selection fuzzed =
        select_in_registry(registry, directory, domain, fuzzed_language, settings, messages);
    if (fuzzed.lang_slot != 0) {
        fuzz_check(fuzzed.lang_slot == 2, "the second language gets index 2");
        lookup_tables tables = tables_of(*fuzzed.selected);
        check_lookups(tables, bytewise_sorted(fuzzed.selected->msgids->strings));
        fuzz_check(size >= 28, "only a file with a header is accepted");
    }
    lookup_tables fixed_tables = tables_of(*fixed.selected);
    fuzz_check(fixed_tables.count == fixed_messages.size(), "the first language keeps its msgids");
    int32_t open = find_exact(fixed_tables, "Open", 4);
    fuzz_check(open >= 0 && whole_translation(fixed_tables, open) == "Offnen",
               "the first language still translates");
    release_catalog(fixed.selected);
    release_catalog(fuzzed.selected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    temp_dir::write_file(folder().fuzzed_path, mo_bytes(data, data + size));
    read_alone(data, size, 0);
    read_alone(data, size, 24);
    convert_alone("UTF-8");
    convert_alone("ISO-8859-1");
    select_after_fixed(size);
    return 0;
}
