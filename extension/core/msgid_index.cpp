#include "msgid_index.h"

#include <cstdlib>
#include <cstring>

#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#endif
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define QZ_TAG_GROUPS 1
#else
#define QZ_TAG_GROUPS 0
#endif

#include "find_message.h"

namespace qz {
namespace {

// Tables this large cannot come from a file of at most 4 GiB.
constexpr uint32_t largest_table = uint32_t{1} << 29;

#if defined(_MSC_VER) && !defined(__clang__)
uint64_t multiply_fold(uint64_t a, uint64_t b) {
    uint64_t high;
    uint64_t low = _umul128(a, b, &high);
    return low ^ high;
}
#else
__extension__ typedef unsigned __int128 wide_product;
// The 128-bit product folded to 64 bits: every input bit reaches every
// output bit, so keys that differ in one byte (msg000017, msg000018) land
// far apart.
uint64_t multiply_fold(uint64_t a, uint64_t b) {
    wide_product product = static_cast<wide_product>(a) * b;
    return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
}
#endif

uint64_t load64(const unsigned char* at) {
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

uint32_t load32(const unsigned char* at) {
    uint32_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

constexpr uint64_t seed = 0x9e3779b97f4a7c15u;
constexpr uint64_t odd_a = 0xbf58476d1ce4e5b9u;
constexpr uint64_t odd_b = 0x94d049bb133111ebu;

// A hint that `at` will be read soon: its cache line is fetched meanwhile.
void prefetch(const void* at) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(at);
#else
    static_cast<void>(at);
#endif
}

// Position of the lowest set bit of a nonzero word.
inline uint32_t lowest_bit(uint32_t word) {
#if defined(_MSC_VER) && !defined(__clang__)
    unsigned long position;
    _BitScanForward(&position, word);
    return position;
#else
    return static_cast<uint32_t>(__builtin_ctz(word));
#endif
}

// The mixed hash a key's home slot and tag come from: the 128-bit product of
// the hash and `seed` (2^64 over the golden ratio), its two halves xored.
// Hashes h and h + d, as a weak hash gives numbered keys, have low halves
// d * seed apart modulo 2^64, which moves their high bits, where the home
// slot is taken, far apart (Fibonacci hashing); the high half, which moves
// by less than d, changes that little. The high half carries the hash's high
// bits into the low ones, where the tag is taken. One multiplication: every
// lookup waits for it before it reads anything, and two rounds of multiplying
// and shifting measured a tenth slower on misses.
uint64_t mix_hash(uint64_t hash) { return multiply_fold(hash, seed); }

// The slot a mixed hash starts its probes at: its high half scaled to the
// slot count by the high half of a product, with no division and no power
// of two needed.
uint32_t home_of_mixed(uint64_t mixed, uint32_t slot_count) {
    return static_cast<uint32_t>(((mixed >> 32) * slot_count) >> 32);
}

// A taken slot's tag: the low 16 bits of the mixed hash (other bits than the
// high half that placed it) with the lowest bit set, so never 0, which marks
// an empty slot.
uint16_t tag_of_mixed(uint64_t mixed) { return static_cast<uint16_t>(mixed | 1u); }

uint32_t next_slot(uint32_t slot, uint32_t slot_count) {
    return slot + 1 == slot_count ? 0 : slot + 1;
}

// Up to 8 bytes as one word that holds every byte of them, read without
// going past their end: two overlapping 4-byte reads from 4 bytes up,
// single bytes below. Of strings of one length, different strings give
// different words, since every byte lands at a place fixed by the length.
uint64_t short_word(const unsigned char* at, uint32_t length) {
    if (length >= 4) return uint64_t{load32(at)} << 32 | load32(at + length - 4);
    if (length > 0) return uint64_t{at[0]} << 16 | uint64_t{at[length / 2]} << 8 | at[length - 1];
    return 0;
}

// A key of at most inline_key_limit bytes as two words that hold every
// byte of it: from 9 bytes up an 8-byte and an overlapping 4-byte read.
struct inline_words {
    uint64_t first;
    uint32_t second;
};

inline_words words_of(const char* bytes, uint32_t length) {
    const auto* at = reinterpret_cast<const unsigned char*>(bytes);
    if (length > 8) return {load64(at), load32(at + length - 4)};
    return {short_word(at, length), 0};
}

// Writes a key into an empty slot (all zero), field by field: copying a
// slot assembled elsewhere would first wait for the writes of its parts.
// `bytes` lie at `offset` in the index's key block.
void fill_slot(msgid_slot& slot, const char* bytes, uint32_t offset, uint32_t length,
               uint32_t flags) {
    slot.length = length | flags;
    if (length <= inline_key_limit) {
        inline_words words = words_of(bytes, length);
        std::memcpy(slot.body, &words.first, sizeof words.first);
        std::memcpy(slot.body + 8, &words.second, sizeof words.second);
    } else {
        std::memcpy(slot.body + 4, &offset, sizeof offset);
    }
}

// Whether the slot's bytes are the key's, whose length the caller has
// already found equal to the slot's.
bool same_bytes(const msgid_index& index, const msgid_slot& slot, const char* key,
                uint32_t key_length) {
    if (key_length <= inline_key_limit) {
        inline_words words = words_of(key, key_length);
        return load64(slot.body) == words.first && load32(slot.body + 8) == words.second;
    }
    return std::memcmp(index.key_block + load32(slot.body + 4), key, key_length) == 0;
}

// Eight bytes as a number that orders as they do (first byte highest).
uint64_t ordered_word(const char* bytes) {
    const auto* at = reinterpret_cast<const unsigned char*>(bytes);
    return uint64_t{at[0]} << 56 | uint64_t{at[1]} << 48 | uint64_t{at[2]} << 40 |
           uint64_t{at[3]} << 32 | uint64_t{at[4]} << 24 | uint64_t{at[5]} << 16 |
           uint64_t{at[6]} << 8 | uint64_t{at[7]};
}

// Whether `a` sorts strictly before `b` in the catalog order (unsigned
// bytes, a prefix first), both with their bytes in `block`, eight bytes at a
// time, the last word overlapping the one before: neighbours in a sorted
// table mostly differ within their first words, where a compare through
// calls costs more than the bytes.
bool sorts_before(const catalog_entry& a, const catalog_entry& b, const char* block) {
    uint32_t common = a.length < b.length ? a.length : b.length;
    const char* a_bytes = block + a.offset;
    const char* b_bytes = block + b.offset;
    if (common < 8) return compare_message(a, block, b_bytes, b.length) < 0;
    for (uint32_t at = 0; at + 8 < common; at += 8) {
        uint64_t x = ordered_word(a_bytes + at);
        uint64_t y = ordered_word(b_bytes + at);
        if (x != y) return x < y;
    }
    uint64_t x = ordered_word(a_bytes + common - 8);
    uint64_t y = ordered_word(b_bytes + common - 8);
    if (x != y) return x < y;
    return a.length < b.length;
}

// Length of a msgid's singular: the bytes before its first NUL, or all.
uint32_t singular_length(const char* bytes, uint32_t length) {
    if (length == 0) return 0;
    const void* nul = std::memchr(bytes, '\0', length);
    return nul == nullptr ? length : static_cast<uint32_t>(static_cast<const char*>(nul) - bytes);
}

// How many msgids hold a NUL; stops at a msgid the index refuses anyway.
uint32_t count_nul_holders(const catalog_entry* msgids, const char* block, uint32_t count) {
    uint32_t holders = 0;
    for (uint32_t i = 0; i < count && (msgids[i].length & alias_flag) == 0; ++i) {
        if (singular_length(block + msgids[i].offset, msgids[i].length) != msgids[i].length) {
            ++holders;
        }
    }
    return holders;
}

// A key waiting to be inserted, its home slot's lines fetched meanwhile.
struct pending_key {
    uint64_t mixed;
    const char* bytes;
    uint32_t offset;  // of `bytes` in the key block
    uint32_t length;
    uint32_t flags;
    uint32_t entry;
};

// Inserts keys a few keys after their home slots were asked for: the slots,
// entries and tags a key lands in are mostly far from the last key's, and
// fetching them while the next msgids are hashed keeps several such reads
// from memory under way at once instead of one at a time.
class slot_filler {
public:
    slot_filler(msgid_index& index, slot_offsets* offsets) : index_(index), offsets_(offsets) {}

    void add(uint64_t hash, const char* bytes, uint32_t offset, uint32_t length, uint32_t flags,
             uint32_t entry) {
        pending_key& key = pending_[added_ % ahead];
        if (added_ >= ahead) insert(key);
        key = pending_key{mix_hash(hash), bytes, offset, length, flags, entry};
        uint32_t home = home_of_mixed(key.mixed, index_.slot_count);
        prefetch(index_.tags + home);
        prefetch(index_.slots + home);
        prefetch(index_.entries + home);
        if (offsets_ != nullptr && offsets_->table != nullptr) prefetch(offsets_->table + home);
        ++added_;
    }

    void finish() {
        uint32_t waiting = added_ < ahead ? added_ : ahead;
        for (uint32_t i = added_ - waiting; i != added_; ++i) insert(pending_[i % ahead]);
    }

private:
    static constexpr uint32_t ahead = 16;

    void insert(const pending_key& key) {
        uint32_t home = home_of_mixed(key.mixed, index_.slot_count);
        uint32_t slot = first_empty(home);
        fill_slot(index_.slots[slot], key.bytes, key.offset, key.length, key.flags);
        index_.entries[slot] = key.entry;
        index_.tags[slot] = tag_of_mixed(key.mixed);
        uint32_t probe = slot >= home ? slot - home : slot + (index_.slot_count - home);
        if (probe > index_.longest_probe) index_.longest_probe = probe;
        if (offsets_ != nullptr && offsets_->table != nullptr) {
            if (key.flags == 0) {
                record_offset(slot, key.entry);
            } else {
                offsets_->table[slot] = alias_slot_offset;
            }
        }
    }

    void record_offset(uint32_t slot, uint32_t entry) {
        const catalog_entry& string = offsets_->strings[entry];
        if (string.length == 0) return;
        if (string.offset >= alias_slot_offset) {
            std::free(offsets_->table);
            offsets_->table = nullptr;
            return;
        }
        offsets_->table[slot] = string.offset;
    }

    // The first empty slot from `slot` on, eight tags at a time where they
    // do not pass the table's end: one branch for most keys, instead of one
    // per taken slot, whose outcome the processor cannot guess.
    uint32_t first_empty(uint32_t slot) const {
#if QZ_TAG_GROUPS
        const __m128i empty = _mm_setzero_si128();
        while (index_.slot_count - slot >= 8) {
            __m128i tags = _mm_loadu_si128(reinterpret_cast<const __m128i*>(index_.tags + slot));
            auto empties =
                static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi16(tags, empty))) & 0x5555u;
            if (empties != 0) return slot + lowest_bit(empties) / 2;
            slot += 8;
            if (slot == index_.slot_count) slot = 0;
        }
#endif
        while (index_.tags[slot] != 0) slot = next_slot(slot, index_.slot_count);
        return slot;
    }

    msgid_index& index_;
    slot_offsets* offsets_;
    pending_key pending_[ahead];
    uint32_t added_ = 0;
};

msgid_index* allocate_index(uint32_t keys, msgid_hasher hasher, const char* key_block) {
    // At most two thirds full: a hit lies a slot past its home on average,
    // a miss stops after a few slots of one or two cache lines. Half full
    // measured no faster, at a third more memory.
    uint32_t slot_count = keys + keys / 2 + 1;

    // The slots first after the header, at a multiple of their size from the
    // block's start (the heap aligns to 16), so that none spans two cache lines.
    constexpr size_t slots_at =
        (sizeof(msgid_index) + sizeof(msgid_slot) - 1) / sizeof(msgid_slot) * sizeof(msgid_slot);
    void* block =
        std::calloc(1, slots_at + (sizeof(msgid_slot) + sizeof(uint32_t) + sizeof(uint16_t)) *
                                      size_t{slot_count});
    if (block == nullptr) return nullptr;
    auto* index = static_cast<msgid_index*>(block);
    index->slots = reinterpret_cast<msgid_slot*>(static_cast<char*>(block) + slots_at);
    index->entries = reinterpret_cast<uint32_t*>(index->slots + slot_count);
    index->tags = reinterpret_cast<uint16_t*>(index->entries + slot_count);
    index->slot_count = slot_count;
    index->longest_probe = 0;
    index->hasher = hasher;
    index->key_block = key_block;
    return index;
}

}  // namespace

uint32_t home_slot(uint64_t hash, uint32_t slot_count) noexcept {
    return home_of_mixed(mix_hash(hash), slot_count);
}

uint64_t msgid_hash(const char* bytes, size_t length) noexcept {
    const auto* at = reinterpret_cast<const unsigned char*>(bytes);
    uint64_t hash = seed ^ (length * odd_b);
    size_t left = length;
    while (left > 16) {
        hash = multiply_fold(load64(at) ^ odd_a, load64(at + 8) ^ hash);
        at += 16;
        left -= 16;
    }
    // The last 1 to 16 bytes as two words, read without going past the end:
    // two overlapping reads where there are more than 8, else short_word.
    uint64_t first = 0;
    uint64_t second = 0;
    if (left > 8) {
        first = load64(at);
        second = load64(at + left - 8);
    } else {
        first = short_word(at, static_cast<uint32_t>(left));
    }
    hash = multiply_fold(first ^ odd_a, second ^ odd_b ^ hash);
    return multiply_fold(hash ^ seed, odd_a);
}

msgid_index* build_msgid_index(const catalog_entry* msgids, const char* block, uint32_t count,
                               msgid_hasher hasher, uint32_t nul_holders,
                               slot_offsets* offsets) noexcept {
    if (offsets != nullptr) offsets->table = nullptr;
    if (count == 0 || count > largest_table) return nullptr;
    if (nul_holders == unknown_nul_holders) nul_holders = count_nul_holders(msgids, block, count);
    if (nul_holders > count) return nullptr;
    msgid_index* index = allocate_index(count + nul_holders, hasher, block);
    if (index == nullptr) return nullptr;
    if (offsets != nullptr) {
        offsets->table =
            static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) * size_t{index->slot_count}));
        if (offsets->table != nullptr) {
            std::memset(offsets->table, 0xff, sizeof(uint32_t) * size_t{index->slot_count});
        }
    }

    // One pass over the msgids: each is checked against the one before,
    // hashed (with its singular, for a plural entry) and handed to the filler.
    slot_filler filler(*index, offsets);
    uint32_t aliases = 0;
    for (uint32_t entry = 0; entry < count; ++entry) {
        const catalog_entry& msgid = msgids[entry];
        const char* bytes = block + msgid.offset;
        // A slot's length shares its word with alias_flag; only a strictly
        // ascending table finds what the binary search finds.
        bool refused = (msgid.length & alias_flag) != 0 ||
                       (entry != 0 && !sorts_before(msgids[entry - 1], msgid, block));
        uint32_t singular =
            nul_holders == 0 || refused ? msgid.length : singular_length(bytes, msgid.length);
        if (singular != msgid.length) refused = ++aliases > nul_holders;
        if (refused) {
            if (offsets != nullptr) {
                std::free(offsets->table);
                offsets->table = nullptr;
            }
            release_msgid_index(index);
            return nullptr;
        }
        filler.add(hasher(bytes, msgid.length), bytes, msgid.offset, msgid.length, 0, entry);
        if (singular != msgid.length) {
            filler.add(hasher(bytes, singular), bytes, msgid.offset, singular, alias_flag, entry);
        }
    }
    filler.finish();
    return index;
}

namespace {

// Calls `check` on each slot of the key's probe sequence whose tag is the
// key's, up to the first empty slot, and returns the first answer of `check`
// that is not -1, or -1. Eight tags are compared at a time with SSE2, which
// every x86-64 processor has: a typical miss reads one group of tags and
// takes one branch, instead of one or two per slot. Groups that would pass
// the table's end, and processors without SSE2, take the plain loop, which
// wraps around.
// `companion`, when given, is a table in slot order fetched from the home
// slot on, as the slots are.
template <typename Check>
int32_t scan_probe_sequence(const msgid_index& index, uint64_t hash, const uint32_t* companion,
                            Check check) {
    uint64_t mixed = mix_hash(hash);
    uint32_t slot = home_of_mixed(mixed, index.slot_count);
    uint16_t tag = tag_of_mixed(mixed);
    // A hit's slot is most often its home: fetched while the tags are read.
    prefetch(index.slots + slot);
    if (companion != nullptr) prefetch(companion + slot);
#if QZ_TAG_GROUPS
    const __m128i wanted = _mm_set1_epi16(static_cast<short>(tag));
    const __m128i empty = _mm_setzero_si128();
    while (index.slot_count - slot >= 8) {
        __m128i tags = _mm_loadu_si128(reinterpret_cast<const __m128i*>(index.tags + slot));
        // One bit per slot (bit 2i for slot i of the group).
        auto empties =
            static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi16(tags, empty))) & 0x5555u;
        auto matches =
            static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi16(tags, wanted))) & 0x5555u;
        // Only the slots before the first empty one belong to the sequence;
        // with none empty, (0 & -0) - 1 keeps them all.
        matches &= (empties & (0u - empties)) - 1u;
        for (; matches != 0; matches &= matches - 1) {
            int32_t answer = check(slot + lowest_bit(matches) / 2);
            if (answer != -1) return answer;
        }
        if (empties != 0) return -1;
        slot += 8;
        if (slot == index.slot_count) slot = 0;
    }
#endif
    for (uint16_t seen; (seen = index.tags[slot]) != 0; slot = next_slot(slot, index.slot_count)) {
        if (seen != tag) continue;
        int32_t answer = check(slot);
        if (answer != -1) return answer;
    }
    return -1;
}

// The lookups that search slots. Each is a template argument of its own,
// so that each gets a search of its own, inlined and compiled for its mask:
// two lookups that shared one would both call it.
enum class slot_search {
    exact,              // the msgid equal to the key
    msgid_or_singular,  // that, or an alias whose singular is the key (qzgettext)
    singular,           // the same, for plural lookups
};

// The slot of the probe sequence whose length word, under the search's
// mask, and bytes are the key's, or -1.
template <slot_search search>
int32_t find_matching_slot(const msgid_index& index, uint64_t hash, const char* key,
                           uint32_t key_length, const uint32_t* companion) {
    constexpr uint32_t length_mask = search == slot_search::exact ? ~uint32_t{0} : ~alias_flag;
    return scan_probe_sequence(index, hash, companion, [&](uint32_t slot) -> int32_t {
        const msgid_slot& candidate = index.slots[slot];
        return (candidate.length & length_mask) == key_length &&
                       same_bytes(index, candidate, key, key_length)
                   ? static_cast<int32_t>(slot)
                   : -1;
    });
}

int32_t entry_at(const msgid_index& index, int32_t slot) {
    return slot < 0 ? -1 : static_cast<int32_t>(index.entries[slot]);
}

}  // namespace

// Exact lookups pass aliases by the length compare alone: no key shorter
// than 2 GiB has the length of a slot with alias_flag, and no longer one is
// indexed. Singular lookups mask the flag off and take aliases too.
int32_t find_indexed_slot(const msgid_index& index, uint64_t hash, const char* key,
                          uint32_t key_length, const uint32_t* companion) noexcept {
    if ((key_length & alias_flag) != 0) return -1;
    return find_matching_slot<slot_search::exact>(index, hash, key, key_length, companion);
}

// A plain msgid is inserted before the alias of a later entry with the same
// bytes, so it comes first in their common probe sequence.
int32_t find_msgid_or_singular_slot(const msgid_index& index, uint64_t hash, const char* key,
                                    uint32_t key_length, const uint32_t* companion) noexcept {
    if ((key_length & alias_flag) != 0) return -1;
    return find_matching_slot<slot_search::msgid_or_singular>(index, hash, key, key_length,
                                                              companion);
}

int32_t find_indexed_message(const msgid_index& index, uint64_t hash, const char* key,
                             uint32_t key_length) noexcept {
    return entry_at(index, find_indexed_slot(index, hash, key, key_length));
}

int32_t find_indexed_singular(const msgid_index& index, uint64_t hash, const char* singular,
                              uint32_t length) noexcept {
    return entry_at(
        index, find_matching_slot<slot_search::singular>(index, hash, singular, length, nullptr));
}

void release_msgid_index(msgid_index* index) noexcept { std::free(index); }

}  // namespace qz
