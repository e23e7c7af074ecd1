#include "string_table.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define QZ_SSE2_MOVES 1
#else
#define QZ_SSE2_MOVES 0
#endif

namespace qz {

const char no_bytes[1] = {'\0'};

namespace {

// Descriptors are read into the table's memory and converted in place.
static_assert(sizeof(catalog_entry) >= catalog_descriptor_size,
              "an entry must have room for the descriptor it replaces");

// Entries count their bytes from the block in 32 bits.
constexpr uint64_t largest_block = UINT32_MAX;

constexpr size_t layout_alignment = 8;

// The descriptors sit in the last 8 * count bytes of the table's memory.
unsigned char* descriptors_of(const string_table& table) {
    return reinterpret_cast<unsigned char*>(table.entries) +
           (sizeof(catalog_entry) - catalog_descriptor_size) * size_t{table.count};
}

uint32_t string_length(const unsigned char* descriptors, uint32_t index) {
    return read_le32(descriptors + catalog_descriptor_size * index);
}

uint32_t string_offset(const unsigned char* descriptors, uint32_t index) {
    return read_le32(descriptors + catalog_descriptor_size * index + 4);
}

uint64_t laid_out(uint32_t length, const string_layout& layout) {
    if (layout.header_size == 0) return length;
    uint64_t size = uint64_t{layout.header_size} + length + 1;
    return (size + layout_alignment - 1) / layout_alignment * layout_alignment;
}

uint64_t load64(const char* at) {
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

void store64(char* at, uint64_t word) { std::memcpy(at, &word, sizeof word); }

uint32_t load32(const char* at) {
    uint32_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

void store32(char* at, uint32_t word) { std::memcpy(at, &word, sizeof word); }

// Nonzero when a byte of `word` is 0 (exact for whether there is one).
uint64_t zero_bytes_of(uint64_t word) {
    return (word - 0x0101010101010101u) & ~word & 0x8080808080808080u;
}

// Longer strings are copied by a call, which handles them as fast.
constexpr uint32_t inline_move_limit = 1024;

// Copies `length` bytes from `from` to `to`, which is not after it (the two
// may overlap), and tells whether they hold a NUL. Each piece is read before
// anything is written over it. Most catalog strings are short: up to 64
// bytes they are moved inline in overlapping pieces, all read before any is
// written, with no branch on their exact length, which the processor could
// not guess; a call would cost more than the copy.
bool move_down(char* to, const char* from, uint32_t length) {
#if QZ_SSE2_MOVES
    if (length >= 16 && length <= 64) {
        // Pieces at 0, 16, 32 and 48, each held back to end at `length`.
        const uint32_t last = length - 16;
        const uint32_t second = last < 16 ? last : 16;
        const uint32_t third = last < 32 ? last : 32;
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + second));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + third));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + last));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), a);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + second), b);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + third), c);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + last), d);
        const __m128i zero = _mm_setzero_si128();
        __m128i zeros =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(a, zero), _mm_cmpeq_epi8(b, zero)),
                         _mm_or_si128(_mm_cmpeq_epi8(c, zero), _mm_cmpeq_epi8(d, zero)));
        return _mm_movemask_epi8(zeros) != 0;
    }
    if (length > 64 && length <= inline_move_limit) {
        // A write lands before the next piece to read; the last piece, read
        // first, may overlap the others.
        const __m128i zero = _mm_setzero_si128();
        const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + length - 16));
        __m128i zeros = _mm_cmpeq_epi8(last, zero);
        for (uint32_t at = 0; at + 16 <= length; at += 16) {
            const __m128i piece = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
            zeros = _mm_or_si128(zeros, _mm_cmpeq_epi8(piece, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), piece);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + length - 16), last);
        return _mm_movemask_epi8(zeros) != 0;
    }
#endif
    if (length >= 8 && length < 16) {
        uint64_t first = load64(from);
        uint64_t last = load64(from + length - 8);
        store64(to, first);
        store64(to + length - 8, last);
        return (zero_bytes_of(first) | zero_bytes_of(last)) != 0;
    }
    if (length >= 4 && length < 8) {
        uint32_t first = load32(from);
        uint32_t last = load32(from + length - 4);
        store32(to, first);
        store32(to + length - 4, last);
        return zero_bytes_of(uint64_t{first} << 32 | last) != 0;
    }
    if (length > 0 && length < 4) {
        char first = from[0];
        char middle = from[length / 2];
        char last = from[length - 1];
        to[0] = first;
        to[length / 2] = middle;
        to[length - 1] = last;
        return first == '\0' || middle == '\0' || last == '\0';
    }
    std::memmove(to, from, length);
    return std::memchr(to, '\0', length) != nullptr;
}

// Byte i of a word is kept where i < n: a word read at mask_source + 8 - n.
const unsigned char mask_source[16] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                       0,    0,    0,    0,    0,    0,    0,    0};

// The last `kept` bytes of a word as it lies in memory, moved to its start,
// the rest zero.
uint64_t last_bytes_first(uint64_t word, uint32_t kept) {
    if (kept == 0) return 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return word << (8 * (8 - kept));
#else
    return word >> (8 * (8 - kept));
#endif
}

// A laid-out string's NUL and padding: its last word, the string's bytes in
// it followed by zeros. `size` is its laid-out size, a multiple of 8. From
// 8 bytes up the word is made of the string's last 8, `tail`, read from
// where it came from: reading the place just written would wait for the
// writes to land.
void end_laid_out(char* at, uint64_t size, const char* bytes, uint32_t length, uint64_t tail) {
    char* last_word = at + size - 8;
    auto kept = static_cast<uint32_t>(bytes + length - last_word);
    if (length >= 8) {
        store64(last_word, last_bytes_first(tail, kept));
        return;
    }
    uint64_t mask = load64(reinterpret_cast<const char*>(mask_source) + 8 - kept);
    store64(last_word, load64(last_word) & mask);
}

// Places the strings whose bytes `source` holds (the file range from
// `range_start` on) in table order into `block`, packed or laid out, turns
// each descriptor into its entry, and returns how many hold a NUL. Source
// and block may be one: then no string lies before its place.
uint32_t place_strings(char* block, const char* source, catalog_entry* entries,
                       const unsigned char* descriptors, uint32_t count, uint64_t range_start,
                       const string_layout& layout) {
    // The layout in locals: the writes below could alias it.
    const string_layout fixed = layout;
    uint32_t nul_holders = 0;
    size_t next = 0;
    // Descriptor i lies at or after entry i's place, and is read before
    // entry i is written over it.
    for (uint32_t index = 0; index < count; ++index) {
        uint32_t length = string_length(descriptors, index);
        if (length == 0) {
            entries[index] = catalog_entry{0, 0};
            continue;
        }
        const char* from = source + (string_offset(descriptors, index) - range_start);
        char* at = block + next;
        char* bytes = at + fixed.header_size;
        uint64_t tail = fixed.header_size != 0 && length >= 8 ? load64(from + length - 8) : 0;
        nul_holders += move_down(bytes, from, length) ? 1 : 0;
        uint64_t size = laid_out(length, fixed);
        if (fixed.header_size != 0) {
            end_laid_out(at, size, bytes, length, tail);
            if (fixed.write_header != nullptr) fixed.write_header(at, bytes, length);
        }
        entries[index] = catalog_entry{length, static_cast<uint32_t>(bytes - block)};
        next += static_cast<size_t>(size);
    }
    return nul_holders;
}

// Reads the strings and makes the table's entries: into one block, laid
// out (or packed) in table order where they can be, straight from where
// they were read when the range can be moved within the block; the range
// kept as read when its strings overlap and packing them would take more.
table_result read_strings(catalog_file& file, string_table& table, const string_survey& survey,
                          const string_layout& layout) {
    const uint32_t count = table.count;
    const unsigned char* descriptors = descriptors_of(table);
    uint64_t range_size = survey.range_size();
    if (range_size > SIZE_MAX || survey.block_size > SIZE_MAX) return table_result::out_of_memory;
    auto range = static_cast<size_t>(range_size);
    auto block_size = static_cast<size_t>(survey.block_size);

    if (layout.header_size == 0 && survey.block_size > range_size) {
        // Overlapping strings, which would take more than the range when
        // packed: one copy of the range, the entries pointing into it.
        table.block = static_cast<char*>(std::malloc(range));
        if (table.block == nullptr) return table_result::out_of_memory;
        if (!read_catalog_bytes(file, survey.range_start, range, table.block)) {
            return table_result::read_failed;
        }
        for (uint32_t index = 0; index < count; ++index) {
            uint32_t length = string_length(descriptors, index);
            table.entries[index] =
                length == 0 ? catalog_entry{0, 0}
                            : catalog_entry{
                                  length, static_cast<uint32_t>(string_offset(descriptors, index) -
                                                                survey.range_start)};
        }
        return table_result::ok;
    }
    // Strings in file order with at most a NUL between them, as catalog
    // compilers write them, packed where they were read: the tail this frees
    // (a byte per string) stays with the block, since shrinking it would
    // cost a remapping, more than it saves. Laid out with headers, they
    // take more room than the range, which is read into the block's end.
    bool in_place = layout.header_size == 0 ? survey.in_file_order && range - block_size <= count
                                            : survey.lays_out_in_place;
    size_t size = in_place && layout.header_size == 0 ? range : block_size;
    table.block = static_cast<char*>(std::malloc(size));
    if (table.block == nullptr) return table_result::out_of_memory;
    // Scattered strings are gathered from a passing copy of the range, taken
    // after the block so that its release leaves no gap.
    char* source = in_place ? table.block + (size - range) : static_cast<char*>(std::malloc(range));
    if (source == nullptr) return table_result::out_of_memory;
    if (!read_catalog_bytes(file, survey.range_start, range, source)) {
        if (!in_place) std::free(source);
        return table_result::read_failed;
    }
    table.nul_holders = place_strings(table.block, source, table.entries, descriptors, count,
                                      survey.range_start, layout);
    if (!in_place) std::free(source);
    return table_result::ok;
}

}  // namespace

uint64_t laid_out_size(uint32_t length, const string_layout& layout) noexcept {
    return length == 0 ? 0 : laid_out(length, layout);
}

const char* place_string(char* at, const char* bytes, uint32_t length,
                         const string_layout& layout) noexcept {
    if (layout.header_size == 0) {
        std::memcpy(at, bytes, length);
        return at;
    }
    char* placed = at + layout.header_size;
    std::memcpy(placed, bytes, length);
    placed[length] = '\0';
    std::memset(placed + length + 1, 0, laid_out(length, layout) - layout.header_size - length - 1);
    if (layout.write_header != nullptr) layout.write_header(at, placed, length);
    return placed;
}

void release_string_table(string_table& table) noexcept {
    std::free(table.block);
    std::free(table.entries);
    table = string_table{};
}

table_result read_descriptors(catalog_file& file, uint32_t count, uint32_t offset, const char* kind,
                              const string_layout& layout, string_table& table,
                              string_survey& survey, char* detail, size_t detail_size) noexcept {
    table = string_table{};
    survey = string_survey{};
    if (uint64_t{offset} + catalog_descriptor_size * count > file.size) {
        std::snprintf(detail, detail_size, "%s table: outside the file", kind);
        return table_result::outside_file;
    }
    // At least one entry, so that an empty catalog still has a table.
    table.entries = static_cast<catalog_entry*>(
        std::malloc(sizeof(catalog_entry) * (count == 0 ? 1 : size_t{count})));
    if (table.entries == nullptr) return table_result::out_of_memory;
    table.count = count;
    unsigned char* descriptors = descriptors_of(table);
    if (!read_catalog_bytes(file, offset, catalog_descriptor_size * count, descriptors)) {
        release_string_table(table);
        return table_result::read_failed;
    }
    const string_layout fixed = layout;
    const uint64_t file_size = file.size;
    uint64_t previous_start = 0;
    uint64_t previous_end = 0;
    uint64_t previous_size = 0;
    for (uint32_t index = 0; index < count; ++index) {
        uint32_t length = string_length(descriptors, index);
        uint64_t start = string_offset(descriptors, index);
        if (start + length > file_size) {
            std::snprintf(detail, detail_size, "%s %u: outside the file", kind,
                          static_cast<unsigned>(index));
            release_string_table(table);
            return table_result::outside_file;
        }
        if (length == 0) continue;
        uint64_t size = laid_out(length, fixed);
        survey.block_size += size;
        if (start < survey.range_start) survey.range_start = start;
        if (start + length > survey.range_end) survey.range_end = start + length;
        if (start < previous_end) survey.in_file_order = false;
        if (previous_size != 0 && start - previous_start > previous_size) {
            survey.lays_out_in_place = false;
        }
        previous_start = start;
        previous_end = start + length;
        previous_size = size;
    }
    survey.lays_out_in_place = survey.lays_out_in_place && survey.in_file_order;
    // Packed strings take at most the file's range (or a copy of it); laid
    // out with headers they may take more than entries can count.
    if (fixed.header_size != 0 && survey.block_size > largest_block) {
        std::snprintf(detail, detail_size, "%s strings: %llu bytes laid out, too large", kind,
                      static_cast<unsigned long long>(survey.block_size));
        release_string_table(table);
        return table_result::too_large;
    }
    return table_result::ok;
}

table_result fill_string_table(catalog_file& file, string_table& table, const string_survey& survey,
                               const string_layout& layout) noexcept {
    if (survey.block_size == 0) {
        for (uint32_t index = 0; index < table.count; ++index) {
            table.entries[index] = catalog_entry{0, 0};
        }
        table.nul_holders = 0;
        return table_result::ok;
    }
    table_result result = read_strings(file, table, survey, layout);
    if (result != table_result::ok) release_string_table(table);
    return result;
}

}  // namespace qz
