/*
 * Reports what the registry holds: a row for each name that reaches a catalog, and totals over all
 * slots. Sizes are computed from entry counts and string offsets, not asked of the allocator. A
 * row carries the full size of its catalog including msgids, while the totals count each catalog
 * and each msgid table once, so the rows can add up to more than the totals. The registry must not
 * change during the walk, which follows plain pointers into it.
 */
#include "catalog_status.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <unordered_set>

namespace qz {
namespace {

// A block's strings lie one after another, each ended by a NUL and placed
// at a multiple of 8 when laid out with a header: the block reaches to the
// end of its furthest string.
uint64_t block_bytes(const catalog_entry* entries, uint64_t count, const char* block) {
    if (block == nullptr) return 0;
    // Takes the maximum, so entries may come in any order. Strings at offset 0 with length 5 and
    // offset 8 with length 3 end at 12 with the NUL, which rounds up to 16. Empty strings are
    // skipped, so a block of nothing else counts as 0.
    uint64_t end = 0;
    for (uint64_t i = 0; i < count; ++i) {
        const catalog_entry& entry = entries[i];
        if (entry.length == 0) continue;
        end = std::max<uint64_t>(end, uint64_t{entry.offset} + entry.length + 1);
    }
    return (end + 7) / 8 * 8;
}

uint64_t table_bytes(const string_table& table) {
    return uint64_t{table.count} * sizeof(catalog_entry) +
           block_bytes(table.entries, table.count, table.block);
}

uint64_t index_bytes(const msgid_index* index) {
    if (index == nullptr) return 0;
    // Each slot costs its msgid_slot plus one 32-bit and one 16-bit value.
    return sizeof(msgid_index) +
           uint64_t{index->slot_count} * (sizeof(msgid_slot) + sizeof(uint32_t) + sizeof(uint16_t));
}

uint64_t forms_bytes(const translation_forms& forms, uint32_t entries) {
    // A catalog without plural forms has no `first` array and costs nothing here. Otherwise each
    // entry takes 5 bytes for its first index and count, so 10 entries with 2 forms each give 50
    // bytes, 20 catalog_entry records and the strings.
    if (forms.first == nullptr) return 0;
    uint64_t form_count = 0;
    for (uint32_t i = 0; i < entries; ++i) form_count += forms.count[i];
    return uint64_t{entries} * (sizeof(uint32_t) + sizeof(uint8_t)) +
           form_count * sizeof(catalog_entry) + block_bytes(forms.forms, form_count, forms.block);
}

// What the catalog alone takes, and what its msgids take, which languages
// with the same msgids share.
uint64_t own_bytes(const catalog& described) {
    uint64_t bytes = sizeof(catalog) + table_bytes(described.translations) +
                     forms_bytes(described.forms, described.translations.count);
    // This array has one element per slot of the msgid index, so its length comes from the msgids,
    // but it belongs to the catalog and is counted here even when the msgids are shared.
    if (described.slot_translations != nullptr && described.msgids != nullptr &&
        described.msgids->index != nullptr) {
        bytes += uint64_t{described.msgids->index->slot_count} * sizeof(uint32_t);
    }
    return bytes;
}

uint64_t msgid_bytes(const msgid_table* msgids) {
    if (msgids == nullptr) return 0;
    return sizeof(msgid_table) + table_bytes(msgids->strings) + index_bytes(msgids->index);
}

}  // namespace

uint64_t catalog_memory_bytes(const catalog& described) noexcept {
    return own_bytes(described) + msgid_bytes(described.msgids);
}

std::string version_stamp(const file_identity& identity) {
    // Two 64-bit values take at most 16 hex digits each, so with the dash and the NUL 34
    // characters are enough. A write time of 255 and a size of 4096 give "ff-1000".
    char text[40];
    std::snprintf(text, sizeof text, "%" PRIx64 "-%" PRIx64, identity.write_time, identity.size);
    return text;
}

int64_t unix_time_of(uint64_t write_time) noexcept {
    constexpr int64_t seconds_1601_to_1970 = 11644473600;
    // Write times count 100-nanosecond ticks from 1601, so 116444736000000000 gives 0. Fractions
    // of a second are dropped, and times before 1970 come out negative.
    return static_cast<int64_t>(write_time / 10000000u) - seconds_1601_to_1970;
}

void describe_catalogs_locked(const catalog_registry& registry,
                              std::vector<catalog_status_row>& rows,
                              catalog_status_totals& totals) {
    rows.clear();
    totals = catalog_status_totals{};
    std::vector<const domain_slot*> slots;
    slots.reserve(registry.slots.size());
    for (const auto& entry : registry.slots) slots.push_back(entry.second.get());
    // The map has no useful order; sorting by number lists slots in creation order.
    std::sort(slots.begin(), slots.end(),
              [](const domain_slot* a, const domain_slot* b) { return a->number < b->number; });
    std::unordered_set<const catalog*> counted;
    std::unordered_set<const msgid_table*> counted_msgids;
    for (const domain_slot* slot : slots) {
        ++totals.domains;
        for (uint32_t index = 0; index < slot->languages.size(); ++index) {
            const language_name& name = slot->languages[index];
            const catalog* reached = name.current;
            // Skips "en" at index 0, which reaches no catalog. It is not counted in `names`, and
            // the other rows keep their index in the slot's list.
            if (reached == nullptr) continue;
            catalog_status_row row;
            row.directory = slot->directory;
            row.domain = slot->domain;
            row.category = slot->category;
            row.codeset = slot->codeset;
            row.language = *name.name;
            row.language_index = index;
            row.file = slot->directory;
            // Adds a separator only where the directory lacks one: "/srv/locale" gives
            // "/srv/locale/de/LC_MESSAGES/messages.mo". An empty directory gives a leading '/'.
            if (row.file.empty() || (row.file.back() != '/' && row.file.back() != '\\')) {
                row.file += '/';
            }
            row.file += row.language + "/" + row.category + "/" + row.domain + ".mo";
            row.identity = reached->identity;
            row.memory_bytes = catalog_memory_bytes(*reached);
            const uint32_t references = reached->references.load(std::memory_order_relaxed);
            // Each name holds one reference, so 5 references with 2 names leave 3 held elsewhere.
            // The comparison keeps the unsigned subtraction from wrapping.
            row.holds = references > reached->names ? references - reached->names : 0;
            row.shared = reached->image != nullptr;
            ++totals.names;
            // Several names may reach one catalog: each gets a row, but only the first adds to the
            // sizes.
            if (counted.insert(reached).second) {
                ++totals.catalogs;
                const uint64_t own = own_bytes(*reached);
                totals.memory_bytes += own;
                if (reached->image != nullptr) totals.shared_bytes += own;
                // Msgids that several languages share count once here.
                if (counted_msgids.insert(reached->msgids).second) {
                    // A null table may enter the set too; it adds 0 bytes.
                    const uint64_t msgids = msgid_bytes(reached->msgids);
                    totals.memory_bytes += msgids;
                    if (reached->msgids != nullptr && reached->msgids->image != nullptr) {
                        totals.shared_bytes += msgids;
                    }
                }
                totals.file_bytes += reached->identity.size;
            }
            rows.push_back(std::move(row));
        }
    }
}

}  // namespace qz
