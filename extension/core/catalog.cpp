/*
 * Makes catalogs from what a file held, compares msgid tables so that catalogs can share one, and
 * frees it all by reference count. Ownership has three levels: a catalog holds a msgid table, and
 * either may hold a mapped image in which its data lies. make_catalog empties the contents it is
 * given as it moves them into the catalog, so each string table has one owner at a time. Releasing
 * goes the same way down, and whoever drops the last reference frees that level.
 */
#include "catalog.h"

#include "message_lookup.h"
#include "slot_translations.h"

#include <cstring>
#include <new>
#include <utility>

namespace qz {
namespace {

// Only a statistic: no other data is read on the strength of it, so relaxed order is enough
// throughout.
std::atomic<int64_t> catalogs_alive{0};

void release_msgids(msgid_table* table) noexcept {
    // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
    // Acquire and release order make what other threads did with the table happen before it is
    // freed.
    if (table->references.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    // Goes before the image, since the index's slots may lie in that mapping.
    release_msgid_index(table->index);
    if (table->image != nullptr) {
        release_mapped_image(table->image);
    } else {
        release_string_table(table->strings);
    }
    delete table;
}

// A file's own msgids with their index, and over it the table in slot order
// of the file's translations, made with it.
msgid_table* own_msgids(string_table& strings, msgid_hasher hasher,
                        const string_table& translations, uint32_t*& slot_translations) noexcept {
    slot_translations = nullptr;
    auto* table = new (std::nothrow) msgid_table;
    if (table == nullptr) return nullptr;
    // The strings change owner: the source is reset, so that make_catalog's later release of the
    // file's msgids does not free what the table now holds.
    table->strings = strings;
    strings = string_table{};
    // Without an index (heap exhausted, a table out of order) lookups
    // search the table.
    table->index =
        build_index_and_slot_translations(table->strings, hasher, translations, slot_translations);
    return table;
}

}  // namespace

bool same_msgids(const string_table& a, const string_table& b) noexcept {
    if (a.count != b.count) return false;
    // The lengths first, and whether each table holds its strings back to
    // back in table order, as the loader packs them: then one compare of the
    // two runs of bytes instead of one per msgid.
    bool any = false;
    uint64_t a_first = 0;
    uint64_t b_first = 0;
    uint64_t bytes = 0;
    bool back_to_back = true;
    // Lengths 0, 3, 5 with offsets 10 and 13 in one table and 40 and 43 in the other are packed in
    // both, so one compare of 8 bytes at 10 and 40 decides. Were the last offset 50 instead of 43,
    // the loop below would compare string by string. The loop goes on after a gap, because the
    // lengths must still be checked.
    for (uint32_t i = 0; i < a.count; ++i) {
        const catalog_entry& x = a.entries[i];
        const catalog_entry& y = b.entries[i];
        if (x.length != y.length) return false;
        if (x.length == 0) continue;
        if (!any) {
            any = true;
            a_first = x.offset;
            b_first = y.offset;
        } else if (x.offset != a_first + bytes || y.offset != b_first + bytes) {
            back_to_back = false;
        }
        bytes += x.length;
    }
    // The sum is 64 bits wide and may exceed size_t on a 32-bit build; the strings are then
    // compared one by one.
    if (back_to_back && bytes <= SIZE_MAX) {
        // With nothing but empty strings, no pointer is formed from blocks that may be null.
        return bytes == 0 ||
               std::memcmp(a.block + a_first, b.block + b_first, static_cast<size_t>(bytes)) == 0;
    }
    for (uint32_t i = 0; i < a.count; ++i) {
        const catalog_entry& x = a.entries[i];
        const catalog_entry& y = b.entries[i];
        if (x.length != 0 && std::memcmp(a.block + x.offset, b.block + y.offset, x.length) != 0) {
            return false;
        }
    }
    return true;
}

std::string_view stored_header_of(const mo_contents& contents) noexcept {
    for (uint32_t i = 0; i < contents.msgids.count; ++i) {
        if (contents.msgids.entries[i].length != 0) continue;
        // Both tables use the same index for a message. The view points into the contents' block,
        // so use it before make_catalog takes them.
        const catalog_entry& header = contents.translations.entries[i];
        return std::string_view(start_of(contents.translations.block, header), header.length);
    }
    return std::string_view();
}

plural_parse header_plural_rule(const mo_contents& contents) {
    std::string_view header = stored_header_of(contents);
    return parse_plural_forms(header.data(), header.size());
}

catalog* make_catalog(mo_contents& contents, const file_identity& identity, msgid_table* shared,
                      msgid_hasher hasher, const string_layout& layout,
                      plural_parse&& plural) noexcept {
    auto* made = new (std::nothrow) catalog;
    msgid_table* msgids = nullptr;
    uint32_t* own_slot_translations = nullptr;
    if (made != nullptr) {
        if (shared != nullptr) {
            // Relaxed is enough because the caller already holds a reference. It is taken only
            // once the catalog's record exists, so the failure path below has none to give back.
            shared->references.fetch_add(1, std::memory_order_relaxed);
            msgids = shared;
        } else {
            msgids =
                own_msgids(contents.msgids, hasher, contents.translations, own_slot_translations);
        }
    }
    if (msgids == nullptr) {
        delete made;
        release_mo_contents(contents);
        return nullptr;
    }
    // Frees the file's own msgids when a shared table serves instead; otherwise the table was
    // already emptied by own_msgids.
    release_string_table(contents.msgids);
    made->msgids = msgids;
    made->translations = contents.translations;
    contents.translations = string_table{};
    made->identity = identity;
    made->slot_translations = own_slot_translations;
    // Counted before the first path that calls release_catalog, which counts it off again.
    catalogs_alive.fetch_add(1, std::memory_order_relaxed);
    if (!lay_out_forms(made->translations, layout, made->forms)) {
        release_catalog(made);
        return nullptr;
    }
    // Without it (heap exhausted) lookups take the entry's translation.
    if (shared != nullptr && msgids->index != nullptr) {
        // A shared index was built with another file's translations, so this catalog needs its own
        // table in slot order.
        made->slot_translations = build_slot_translations(*msgids->index, made->translations);
    }
    // Comes after both branches, so it covers a slot table made along with the index as well as
    // one built over a shared index.
    if (msgids->index != nullptr) {
        mark_cut_translations(made->slot_translations, *msgids->index, msgids->strings,
                              made->translations);
    }
    made->plural = std::move(plural.rule);
    if (plural.fell_back) made->plural_problem = std::move(plural.detail);
    return made;
}

std::string_view catalog_header(const catalog& made) noexcept {
    // Asks the lookup tables, where stored_header_of scans the file's contents, so it works on a
    // finished catalog whose contents are gone.
    lookup_tables tables = tables_of(made);
    int32_t header = find_exact(tables, "", 0);
    return header < 0 ? std::string_view() : whole_translation(tables, header);
}

bool read_plural_rule(catalog& made) noexcept {
    std::string_view header = catalog_header(made);
    return read_plural_rule(made, header.data(), header.size());
}

bool read_plural_rule(catalog& made, const char* header, size_t length) noexcept {
    // Parsing and copying may exhaust the heap, and an exception leaving a noexcept function would
    // end the process.
    try {
        plural_parse parsed = parse_plural_forms(header, length);
        made.plural = parsed.rule;
        // Written only on a fallback, so this expects a new catalog whose plural_problem is still
        // empty, and one that no other thread can see yet.
        if (parsed.fell_back) made.plural_problem = parsed.detail;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Call it once for each such catalog, before its release, or live_catalogs comes out too low.
void count_catalog_made() noexcept { catalogs_alive.fetch_add(1, std::memory_order_relaxed); }

void retain_mapped_image(mapped_image* image) noexcept {
    image->references.fetch_add(1, std::memory_order_relaxed);
}

void release_mapped_image(mapped_image* image) noexcept {
    if (image == nullptr || image->references.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    if (image->unmap != nullptr) image->unmap(image->base, image->size);
    delete image;
}

void retain_catalog(catalog* held) noexcept {
    held->references.fetch_add(1, std::memory_order_relaxed);
}

void release_catalog(catalog* held) noexcept {
    if (held == nullptr || held->references.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    // The msgid table counts its own hold on an image. With one image behind both, its count goes
    // from 2 to 1 here and to 0 below, where it is unmapped.
    release_msgids(held->msgids);
    if (held->image != nullptr) {
        release_mapped_image(held->image);
    } else {
        // Heap tables only: those of an image lie in the mapping and go with it.
        release_string_table(held->translations);
        release_slot_translations(held->slot_translations);
        release_translation_forms(held->forms);
    }
    delete held;
    catalogs_alive.fetch_sub(1, std::memory_order_relaxed);
}

int64_t live_catalogs() noexcept { return catalogs_alive.load(std::memory_order_relaxed); }

}  // namespace qz
