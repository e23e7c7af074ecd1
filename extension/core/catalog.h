#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "catalog_codeset.h"
#include "file_identity.h"
#include "mo_loader.h"
#include "msgid_index.h"
#include "plural_rule.h"
#include "string_table.h"
#include "translation_forms.h"

namespace qz {

// A compiled catalog image mapped into memory, where the tables of the
// catalogs made from it lie. Held by each catalog and msgid table that
// reads from it; unmapped with the last of them.
struct mapped_image {
    std::atomic<uint32_t> references{1};
    const unsigned char* base = nullptr;
    uint64_t size = 0;
    void (*unmap)(const unsigned char* base, uint64_t size) noexcept = nullptr;
};

void retain_mapped_image(mapped_image* image) noexcept;
void release_mapped_image(mapped_image* image) noexcept;

// A catalog's msgids and their index. Catalogs of one slot whose msgids are
// byte for byte the same (languages translated equally far) share one.
struct msgid_table {
    std::atomic<uint32_t> references{1};
    string_table strings;
    msgid_index* index = nullptr;  // null: searched with find_message
    // Where the strings and the index's slots lie when they are an image's
    // (then only the index's own record is the heap's); null: the heap.
    mapped_image* image = nullptr;
};

// One loaded catalog file. Complete before anyone else can see it and never
// written afterwards, so lookups read it without a lock. Held by every
// language name of the registry that reaches it and by every request that
// selected it; freed when the last of them lets go, on whichever thread.
struct catalog {
    std::atomic<uint32_t> references{1};
    msgid_table* msgids = nullptr;
    string_table translations;
    uint32_t* slot_translations = nullptr;  // null: found through the index's entries
    translation_forms forms;                // of its plural translations
    file_identity identity;
    // What converting its translations to the codeset asked for reported
    // when its file was read, kept so that a catalog mapped from an image
    // reports what the read reported.
    codeset_report conversion;
    // The image its tables (but its msgids') lie in; null: the heap.
    mapped_image* image = nullptr;
    // The Plural-Forms rule of its header, and why it fell back to
    // n != 1 when it did (empty when the catalog's own rule serves).
    plural_rule plural;
    std::string plural_problem;

    // Registry mutex only: how many language names reach it, when its file
    // was last examined, and whether it must be examined at the next
    // selection whatever the interval.
    uint32_t names = 0;
    int64_t checked_at = 0;
    bool check_due = false;
    // The server's reload generation its file was last opened under
    // (load_settings::reload_generation): under a newer one, it is
    // examined again at its next selection.
    uint64_t examined_generation = 0;
};

// The Plural-Forms rule of what a file holds, read from its header (the
// translation of the empty msgid) as stored: before any conversion, which
// may drop the header, as GNU gettext reads it. May throw std::bad_alloc.
plural_parse header_plural_rule(const mo_contents& contents);

// That header as the file stores it; a null view when it has none.
std::string_view stored_header_of(const mo_contents& contents) noexcept;

// A catalog made of what a file held, with one reference for the caller,
// counting with `plural` (header_plural_rule of the file). Takes the
// contents. When `shared` is given (msgids the same as the file's, see
// same_msgids) the catalog takes those and the file's own go. Null, with
// the contents released, when the heap is exhausted. Own msgids get an
// index keyed by `hasher`; the forms of plural translations are laid out in
// `layout`, as the translations were.
catalog* make_catalog(mo_contents& contents, const file_identity& identity, msgid_table* shared,
                      msgid_hasher hasher, const string_layout& layout,
                      plural_parse&& plural) noexcept;

// Reads the catalog's Plural-Forms rule from its header (the translation
// of the empty msgid, as the catalog holds it) into `plural`, with
// `plural_problem` when it falls back. false when the heap is exhausted.
// make_catalog takes the rule of the header as stored instead.
bool read_plural_rule(catalog& made) noexcept;

// The same from the header's text, given (null: the catalog has none).
bool read_plural_rule(catalog& made, const char* header, size_t length) noexcept;

// The catalog's header: the translation of the empty msgid, or a null
// view when it has none.
std::string_view catalog_header(const catalog& made) noexcept;

// Counts a catalog made elsewhere than make_catalog (from an image), which
// release_catalog counts off.
void count_catalog_made() noexcept;

// Whether two msgid tables hold the same strings in the same order.
bool same_msgids(const string_table& a, const string_table& b) noexcept;

void retain_catalog(catalog* held) noexcept;
void release_catalog(catalog* held) noexcept;

// How many catalogs the process holds in memory now, whoever holds them.
int64_t live_catalogs() noexcept;

}  // namespace qz
