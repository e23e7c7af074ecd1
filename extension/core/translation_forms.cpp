/*
 * Splits each translation that holds a NUL into its forms and lays them out in a block of their
 * own, so that a form is found by index instead of by scanning. lay_out_forms walks the table
 * twice, first to measure and then to fill the arrays, and both walks must pick the same entries.
 * form_of reads the result and falls back to the caller's own strings for entries without forms.
 * The arrays stay allocated until release_translation_forms frees them.
 */
#include "translation_forms.h"

#include <cstdlib>
#include <cstring>

namespace qz {
namespace {

// Calls `each(bytes, length)` for every NUL-separated form of a translation.
template <typename Each>
void each_form(std::string_view translation, Each each) {
    const char* bytes = translation.data();
    auto length = static_cast<uint32_t>(translation.size());
    uint32_t start = 0;
    for (;;) {
        const void* nul = std::memchr(bytes + start, '\0', length - start);
        // The last form has no NUL after it and runs to the end. A translation that ends in a NUL
        // yields an empty last form, since start then equals length.
        if (nul == nullptr) {
            each(bytes + start, length - start);
            return;
        }
        auto end = static_cast<uint32_t>(static_cast<const char*>(nul) - bytes);
        each(bytes + start, end - start);
        start = end + 1;
    }
}

bool has_forms(std::string_view translation) {
    return !translation.empty() &&
           std::memchr(translation.data(), '\0', translation.size()) != nullptr;
}

}  // namespace

bool lay_out_forms(const string_table& translations, const string_layout& layout,
                   translation_forms& forms) noexcept {
    forms = translation_forms{};
    if (translations.nul_holders == 0) return true;
    uint64_t form_count = 0;
    uint64_t bytes = 0;
    for (uint32_t i = 0; i < translations.count; ++i) {
        std::string_view translation = text_of(translations, i);
        if (!has_forms(translation)) continue;
        each_form(translation, [&](const char*, uint32_t length) {
            ++form_count;
            bytes += laid_out_size(length, layout);
        });
    }
    if (form_count == 0) return true;
    // Offsets into the block are 32-bit.
    if (form_count > UINT32_MAX - 1 || bytes > UINT32_MAX) return false;
    // The zeroing matters: entries the second walk skips keep a first of 0, which form_of reads as
    // having no forms.
    forms.first = static_cast<uint32_t*>(std::calloc(translations.count, sizeof(uint32_t)));
    forms.count = static_cast<uint8_t*>(std::calloc(translations.count, sizeof(uint8_t)));
    forms.forms = static_cast<catalog_entry*>(std::malloc(sizeof(catalog_entry) * form_count));
    forms.block = static_cast<char*>(std::malloc(bytes == 0 ? 1 : static_cast<size_t>(bytes)));
    if (forms.first == nullptr || forms.count == nullptr || forms.forms == nullptr ||
        forms.block == nullptr) {
        // Some of the four may have been allocated; free accepts null for the rest, and forms is
        // left empty.
        release_translation_forms(forms);
        return false;
    }
    forms.form_count = static_cast<uint32_t>(form_count);
    forms.block_size = static_cast<uint32_t>(bytes);
    uint32_t next_form = 0;
    char* at = forms.block;
    for (uint32_t i = 0; i < translations.count; ++i) {
        std::string_view translation = text_of(translations, i);
        if (!has_forms(translation)) continue;
        forms.first[i] = next_form + 1;
        uint32_t count = 0;
        each_form(translation, [&](const char* text, uint32_t length) {
            ++count;
            if (length == 0) {
                forms.forms[next_form++] = catalog_entry{0, 0};
                return;
            }
            const char* placed = place_string(at, text, length, layout);
            forms.forms[next_form++] =
                catalog_entry{length, static_cast<uint32_t>(placed - forms.block)};
            at += laid_out_size(length, layout);
        });
        // A translation with 300 forms has all of them laid out but a count of 255, so form_of
        // answers form 255 and up with the first.
        forms.count[i] = static_cast<uint8_t>(count < 255 ? count : 255);
    }
    return true;
}

void release_translation_forms(translation_forms& forms) noexcept {
    std::free(forms.first);
    std::free(forms.count);
    std::free(forms.forms);
    std::free(forms.block);
    forms = translation_forms{};
}

std::string_view form_of(const translation_forms& forms, const catalog_entry* translations,
                         const char* block, int32_t entry, uint32_t form) noexcept {
    if (forms.first == nullptr || forms.first[entry] == 0) {
        return text_of(block, translations[entry]);
    }
    // With "Datei" NUL "Dateien" as the first plural, first is 1 and count is 2: form 1 reads
    // forms[1], "Dateien", and form 2 falls back to forms[0], "Datei".
    const catalog_entry* first = forms.forms + (forms.first[entry] - 1);
    return text_of(forms.block, form < forms.count[entry] ? first[form] : first[0]);
}

}  // namespace qz
