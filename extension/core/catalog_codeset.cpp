#include "catalog_codeset.h"

#include <cstdlib>
#include <cstring>

#include "charset_conversion.h"

namespace qz {
namespace {

// What a conversion makes before it changes the catalog: the converted
// translations one after another, and each one's length (`dropped_length`
// for one that could not be converted).
struct converted_texts {
    char* bytes = nullptr;
    size_t used = 0;
    size_t capacity = 0;
    uint32_t* lengths = nullptr;

    ~converted_texts() {
        std::free(bytes);
        std::free(lengths);
    }
    // Room for `more` bytes after those used.
    bool reserve(size_t more) {
        if (capacity - used >= more) return true;
        size_t grown = capacity + capacity / 2;
        if (grown < used + more) grown = used + more;
        char* bigger = static_cast<char*>(std::realloc(bytes, grown));
        if (bigger == nullptr) return false;
        bytes = bigger;
        capacity = grown;
        return true;
    }
};

constexpr uint32_t dropped_length = UINT32_MAX;

// The header's index: the translation of the empty msgid; -1 for none.
int64_t header_of(const mo_contents& contents) {
    for (uint32_t i = 0; i < contents.msgids.count; ++i) {
        if (contents.msgids.entries[i].length == 0) return i;
    }
    return -1;
}

bool names_no_charset(std::string_view name) {
    if (name.size() != 7) return name.empty();
    for (size_t i = 0; i < 7; ++i) {
        char c = name[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != "CHARSET"[i]) return false;
    }
    return true;
}

// Converts every translation into `texts`. False when the heap is exhausted.
bool convert_all(const string_table& translations, qzplat::charset_converter& converter,
                 converted_texts& texts, uint32_t& dropped) {
    texts.lengths = static_cast<uint32_t*>(
        std::malloc(sizeof(uint32_t) * (translations.count == 0 ? 1 : translations.count)));
    if (texts.lengths == nullptr) return false;
    for (uint32_t i = 0; i < translations.count; ++i) {
        const catalog_entry& translation = translations.entries[i];
        // Replacements may take more room than the first offer: twice as
        // much each time, as long as a length can count it.
        size_t room = qzplat::most_converted_bytes(translation.length);
        size_t written;
        for (;;) {
            if (!texts.reserve(room)) return false;
            written = qzplat::convert_text(converter, start_of(translations.block, translation),
                                           translation.length, texts.bytes + texts.used, room);
            if (written != qzplat::text_needs_more_room) break;
            if (room >= dropped_length) {
                written = qzplat::text_not_converted;
                break;
            }
            room *= 2;
        }
        if (written == qzplat::text_not_converted || written >= dropped_length) {
            texts.lengths[i] = dropped_length;
            ++dropped;
            continue;
        }
        texts.lengths[i] = static_cast<uint32_t>(written);
        texts.used += written;
    }
    return true;
}

// Lays the converted translations out in one block and drops the entries
// that could not be converted. False, and nothing changed, when the heap is
// exhausted.
bool replace_translations(mo_contents& contents, const converted_texts& texts,
                          const string_layout& layout) {
    string_table& translations = contents.translations;
    uint64_t block_size = 0;
    for (uint32_t i = 0; i < translations.count; ++i) {
        if (texts.lengths[i] != dropped_length) {
            block_size += laid_out_size(texts.lengths[i], layout);
        }
    }
    // Entries count their bytes in 32 bits.
    if (block_size > UINT32_MAX) return false;
    char* block = nullptr;
    if (block_size != 0) {
        block = static_cast<char*>(std::malloc(static_cast<size_t>(block_size)));
        if (block == nullptr) return false;
    }
    // Entry i moves to `kept`, never after it: both tables are compacted in place.
    uint32_t kept = 0;
    const char* next_text = texts.bytes;
    char* at = block;
    for (uint32_t i = 0; i < translations.count; ++i) {
        uint32_t length = texts.lengths[i];
        if (length == dropped_length) continue;
        contents.msgids.entries[kept] = contents.msgids.entries[i];
        if (length == 0) {
            translations.entries[kept] = catalog_entry{0, 0};
        } else {
            const char* placed = place_string(at, next_text, length, layout);
            translations.entries[kept] =
                catalog_entry{length, static_cast<uint32_t>(placed - block)};
            at += laid_out_size(length, layout);
            next_text += length;
        }
        ++kept;
    }
    // The reader's blocks come from the C heap, as this one does.
    std::free(translations.block);
    translations.block = block;
    translations.count = kept;
    contents.msgids.count = kept;
    // What the reader counted of the tables as read no longer holds.
    translations.nul_holders = unknown_nul_holders;
    contents.msgids.nul_holders = unknown_nul_holders;
    return true;
}

}  // namespace

std::string_view header_charset(const char* header, uint32_t length) noexcept {
    std::string_view text(header, length);
    text = text.substr(0, text.find('\0'));
    constexpr std::string_view key = "charset=";
    size_t at = text.find(key);
    if (at == std::string_view::npos) return {};
    text.remove_prefix(at + key.size());
    return text.substr(0, text.find_first_of(" \t\n"));
}

codeset_report convert_translations(mo_contents& contents, const char* target,
                                    const string_layout& layout) noexcept {
    codeset_report report;
    if (target == nullptr || *target == '\0') return report;
    int64_t header = header_of(contents);
    if (header < 0) return report;
    std::string_view name =
        header_charset(start_of(contents.translations, static_cast<uint32_t>(header)),
                       contents.translations.entries[header].length);
    if (names_no_charset(name)) return report;
    size_t copied = name.size() < charset_name_size ? name.size() : charset_name_size - 1;
    std::memcpy(report.charset, name.data(), copied);
    report.charset[copied] = '\0';

    const qzplat::charset* to = qzplat::find_charset(target, std::strlen(target));
    const qzplat::charset* from = qzplat::find_charset(name.data(), name.size());
    if (to == nullptr) {
        report.outcome = codeset_outcome::unknown_target;
        return report;
    }
    if (from == nullptr) {
        report.outcome = codeset_outcome::unknown_charset;
        return report;
    }
    if (from == to) {
        report.outcome = codeset_outcome::already_target;
        return report;
    }

    size_t longest = 0;
    for (uint32_t i = 0; i < contents.translations.count; ++i) {
        if (contents.translations.entries[i].length > longest) {
            longest = contents.translations.entries[i].length;
        }
    }
    // Longer translations than a converter takes are refused one by one.
    if (longest > qzplat::longest_convertible) longest = qzplat::longest_convertible;
    qzplat::converter_status status;
    qzplat::charset_converter* converter =
        qzplat::open_charset_converter(*from, *to, longest, status);
    if (converter == nullptr) {
        report.outcome = status == qzplat::converter_status::unsupported
                             ? codeset_outcome::unsupported
                             : codeset_outcome::out_of_memory;
        return report;
    }
    converted_texts texts;
    uint32_t dropped = 0;
    bool done = convert_all(contents.translations, *converter, texts, dropped);
    qzplat::close_charset_converter(converter);
    if (!done || !replace_translations(contents, texts, layout)) {
        report.outcome = codeset_outcome::out_of_memory;
        return report;
    }
    report.outcome = codeset_outcome::converted;
    report.dropped = dropped;
    return report;
}

}  // namespace qz
