/*
 * Turns an opened file into a catalog, by mapping a compiled image when map_image_of finds one and
 * otherwise by reading and converting the file. Both paths pass their conversion outcome through
 * report_conversion, so a mapped catalog gives the same warnings as a fresh read. On the reading
 * path the order matters: the plural rule and header are taken first, then the translations are
 * converted, then a msgid table to share is looked for, and share_as_image gets the finished
 * catalog last.
 */
#include "catalog_read.h"

#include <new>
#include <utility>

#include "log_format.h"
#include "mo_loader.h"

namespace qz {

void report_load_failure(int result, const char* language, const char* detail,
                         log_messages& messages) {
    switch (result) {
    case load_cannot_open:
        append_message(messages, 2, "Failed to open gettext file for: %s %s", language, detail);
        break;
    case load_bad_magic:
        append_message(messages, 1, "Bad magic for gettext file for: %s %s", language, detail);
        break;
    // Covers load_malformed and every other result, so load_ok must not be passed: it would be
    // reported as malformed.
    default:
        append_message(messages, 1, "Malformed gettext file for: %s %s", language, detail);
        break;
    }
}

// Only out_of_memory gives false. An unknown charset or codeset adds a message but still gives
// true, so the caller goes on with the catalog.
bool report_conversion(const codeset_report& report, const char* language, const char* codeset,
                       log_messages& messages) {
    switch (report.outcome) {
    case codeset_outcome::as_stored:
    case codeset_outcome::already_target:
        break;
    case codeset_outcome::converted:
        // A conversion that lost nothing is silent. With 3 dropped for "de" and codeset
        // "ISO-8859-1", the text ends in "de 3 not in ISO-8859-1".
        if (report.dropped != 0) {
            append_message(messages, 2,
                           "Unconvertible translations in gettext file for: %s %u not in %s",
                           language, static_cast<unsigned>(report.dropped), codeset);
        }
        break;
    case codeset_outcome::unknown_charset:
    case codeset_outcome::unsupported:
        append_message(messages, 1, "Unknown charset in gettext file for: %s Charset: %s", language,
                       report.charset);
        break;
    case codeset_outcome::unknown_target:
        append_message(messages, 1, "Unknown charset in gettext file for: %s Codeset: %s", language,
                       codeset);
        break;
    case codeset_outcome::out_of_memory:
        // Uses the loader's malformed wording, with the heap failure as its detail, as
        // catalog_from_file does for its own failed allocations.
        report_load_failure(load_malformed, language, "Out of memory", messages);
        return false;
    }
    return true;
}

catalog* catalog_from_file(catalog_file& file, const char* path,
                           const std::vector<catalog*>& msgid_sources, const char* language,
                           const read_settings& settings, log_messages& messages) {
    bool replace_image = false;
    catalog* mapped = map_image_of(settings.images, file, settings.codeset, replace_image);
    if (mapped != nullptr) {
        if (!report_conversion(mapped->conversion, language, settings.codeset, messages)) {
            // The mapped catalog already carries a reference, which must be given back because the
            // caller gets null.
            release_catalog(mapped);
            return nullptr;
        }
        mapped->checked_at = settings.now;
        return mapped;
    }
    char detail[load_detail_size];
    mo_contents contents;
    int result = read_mo_file(file, settings.translation_layout, contents, detail);
    if (result != load_ok) {
        report_load_failure(result, language, detail, messages);
        return nullptr;
    }
    plural_parse plural;
    // The header as stored, which an image of the catalog keeps for the
    // plural rule: converting may change or drop it.
    std::string stored_header;
    bool has_header = false;
    try {
        plural = header_plural_rule(contents);
        if (settings.images.folder != nullptr) {
            std::string_view header = stored_header_of(contents);
            // Tells a missing header (null data) from one that is present but empty. Both leave
            // stored_header empty, so the flag decides whether share_as_image gets a view of it or
            // a null one.
            has_header = header.data() != nullptr;
            stored_header.assign(header.data() == nullptr ? "" : header.data(), header.size());
        }
    } catch (const std::bad_alloc&) {
        release_mo_contents(contents);
        report_load_failure(load_malformed, language, "Out of memory", messages);
        return nullptr;
    }
    // Converted once, so that lookups hand translations out as they are; a
    // charset or codeset not known keeps the catalog as stored.
    codeset_report conversion;
    if (settings.codeset != nullptr && *settings.codeset != '\0') {
        conversion = convert_translations(contents, settings.codeset, settings.translation_layout);
    }
    if (!report_conversion(conversion, language, settings.codeset, messages)) {
        release_mo_contents(contents);
        return nullptr;
    }
    msgid_table* shared = nullptr;
    // The first source with equal msgids wins. Without a match `shared` stays null and
    // make_catalog is given no table to share.
    for (const catalog* other : msgid_sources) {
        if (same_msgids(other->msgids->strings, contents.msgids)) {
            shared = other->msgids;
            break;
        }
    }
    catalog* made = make_catalog(contents, file.identity, shared, settings.hasher,
                                 settings.translation_layout, std::move(plural));
    if (made == nullptr) {
        report_load_failure(load_malformed, language, "Out of memory", messages);
        return nullptr;
    }
    // Set before sharing, since a catalog mapped from an image is expected to hold its conversion
    // outcome when report_conversion reads it.
    made->conversion = conversion;
    made->checked_at = settings.now;
    return share_as_image(settings.images, made, settings.codeset, path, replace_image,
                          has_header ? std::string_view(stored_header) : std::string_view());
}

}  // namespace qz
