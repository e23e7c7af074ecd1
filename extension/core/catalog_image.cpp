/*
 * Writes a catalog as one flat image of aligned parts, and turns a mapped image back into a
 * catalog whose tables point into it. Writing collects the parts, gives each an offset, streams
 * the body through a checksum and puts the header in last. Reading starts with check_image_header,
 * because verify_image and catalog_from_image use the header's offsets and counts as they find
 * them. verify_image then goes through the whole body, while catalog_from_image only sets
 * pointers. The build sum and source identity in the header tie an image to one build and one
 * state of its source file.
 */
#include "catalog_image.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "image_checksum.h"
#include "slot_translations.h"

namespace qz {
namespace {

static_assert(sizeof(image_header) % 8 == 0, "the parts after the header stay aligned");
static_assert(image_text_size == charset_name_size, "a charset fits where the header keeps it");
static_assert(sizeof(catalog_entry) == 8 && sizeof(msgid_slot) == 16,
              "the image's part sizes follow from its counts");

// Rounds up to the next multiple and leaves a multiple as it is: with an alignment of 64, 100
// would become 128 and 128 stay 128.
uint64_t aligned(uint64_t offset) {
    return (offset + image_part_alignment - 1) / image_part_alignment * image_part_alignment;
}

// One number for all that makes an image readable by this build: a change of the identity, the
// string header's size or the format gives another sum, and check_image_header then answers
// other_build.
uint64_t build_sum(const image_build& build) {
    image_checksum sum;
    sum.add(build.identity.data(), build.identity.size());
    sum.add(&build.layout.header_size, sizeof build.layout.header_size);
    sum.add(&image_format_version, sizeof image_format_version);
    return sum.finish();
}

// Copies `text` into a header field, NUL-padded; false when it does not fit.
bool put_text(char (&field)[image_text_size], const std::string& text) {
    // A text as long as the field would leave no room for the NUL, so 63 bytes are the most for a
    // field of 64. A NUL inside is refused because the text would read back shorter than it was.
    if (text.size() >= image_text_size || text.find('\0') != std::string::npos) return false;
    std::memset(field, 0, image_text_size);
    std::memcpy(field, text.data(), text.size());
    return true;
}

// A header field holds a NUL-terminated text, and nothing after its NUL.
bool sound_text(const char (&field)[image_text_size]) {
    const void* nul = std::memchr(field, '\0', image_text_size);
    if (nul == nullptr) return false;
    // Starts at the NUL itself and runs to the field's end: "UTF-8" must be followed by 59 zero
    // bytes in a field of 64.
    for (auto at = static_cast<size_t>(static_cast<const char*>(nul) - field); at < image_text_size;
         ++at) {
        if (field[at] != '\0') return false;
    }
    return true;
}

// Covers the bytes before header_checksum, so the sum does not include itself. It has to be taken
// after every other field has its final value.
uint64_t header_sum(const image_header& header) {
    return checksum_of(&header, offsetof(image_header, header_checksum));
}

// Bytes from the start of a table's block to the end of its last string:
// what an image must hold of the block. Laid-out strings take their header
// before and their NUL and padding after.
uint64_t block_extent(const string_table& table, uint32_t header_size) {
    uint64_t end = 0;
    for (uint32_t i = 0; i < table.count; ++i) {
        const catalog_entry& entry = table.entries[i];
        // An empty entry's offset means nothing and must not stretch the extent.
        if (entry.length == 0) continue;
        // Without a header, offset 10 and length 5 end at 15. With one, the entry's offset is that
        // of its text, so the header's size is taken off to find where the string's space begins,
        // and its laid-out size is added from there.
        uint64_t string_end = header_size == 0
                                  ? uint64_t{entry.offset} + entry.length
                                  : uint64_t{entry.offset} - header_size +
                                        laid_out_size(entry.length, string_layout{header_size});
        if (string_end > end) end = string_end;
    }
    return end;
}

// What one part of the image is written from.
struct part_source {
    // Left as they are for a part the catalog lacks: no bytes and size 0, which still gets an
    // offset but writes nothing.
    const void* bytes = nullptr;
    uint64_t size = 0;
};

// A sink that sums what passes through it, padding included.
class summing_writer {
public:
    explicit summing_writer(image_sink& sink) : sink_(sink) {}

    // Offsets must rise from call to call. The gap since the last piece is filled with zeros, so
    // the sum covers each byte from the header's end on, just the range verify_image sums again.
    bool put(uint64_t offset, const void* bytes, uint64_t size) {
        static const unsigned char zeros[image_part_alignment] = {};
        if (offset > at_) {
            uint64_t gap = offset - at_;
            // Offsets made by aligned() leave gaps smaller than one alignment, so a larger gap is
            // refused as an error.
            if (gap > sizeof zeros || !sink_.write(at_, zeros, static_cast<size_t>(gap))) {
                return false;
            }
            sum_.add(zeros, static_cast<size_t>(gap));
        }
        // Written in pieces of at most 1 GiB, which any system's write takes.
        const auto* from = static_cast<const unsigned char*>(bytes);
        for (uint64_t done = 0; done < size;) {
            uint64_t piece = size - done < (uint64_t{1} << 30) ? size - done : uint64_t{1} << 30;
            if (!sink_.write(offset + done, from + done, static_cast<size_t>(piece))) return false;
            sum_.add(from + done, static_cast<size_t>(piece));
            done += piece;
        }
        at_ = offset + size;
        return true;
    }

    uint64_t sum() const { return sum_.finish(); }

private:
    image_sink& sink_;
    image_checksum sum_;
    // The body begins after the header, which is written apart and has a checksum of its own.
    uint64_t at_ = sizeof(image_header);
};

// Whether a part lies inside the file, at an aligned offset after the header.
bool part_inside(const image_range& part, uint64_t file_size) {
    // The size is compared with what remains after the offset, since offset + size could wrap: 128
    // plus 2^64 - 1 gives 127, which would pass. The test of the offset before it keeps the
    // subtraction from wrapping.
    return part.offset % image_part_alignment == 0 && part.offset >= sizeof(image_header) &&
           part.offset <= file_size && part.size <= file_size - part.offset;
}

const unsigned char* part_at(const unsigned char* image, const image_header& header,
                             image_part part) {
    return image + header.parts[part].offset;
}

// Whether every string of a table lies in its block: length 0, or its bytes
// (and with a header, the header before and the NUL after) inside the block;
// laid out, each at the layout's place and with a header the engine may be
// handed.
bool strings_in_block(const catalog_entry* entries, uint64_t count, const unsigned char* block,
                      uint64_t block_size, const image_build& build, bool laid_out) {
    // Msgids are stored bare, without header or NUL, so a header size of 0 leaves only the range
    // test for them.
    const uint32_t header_size = laid_out ? build.layout.header_size : 0;
    const auto* bytes = reinterpret_cast<const char*>(block);
    for (uint64_t i = 0; i < count; ++i) {
        catalog_entry entry;
        std::memcpy(&entry, entries + i, sizeof entry);
        if (entry.length == 0) continue;
        // Summed in 64 bits, as two 32-bit values near their limit would wrap to a small number.
        if (uint64_t{entry.offset} + entry.length > block_size) return false;
        if (header_size == 0) continue;
        // With a header of 24 bytes, a 5-byte text at offset 24 starts its space at 0, a multiple
        // of 8, and has its NUL at byte 29, so the block must hold at least 30 bytes. The range
        // test comes before the NUL is read.
        if (entry.offset < header_size || (entry.offset - header_size) % 8 != 0 ||
            uint64_t{entry.offset} + entry.length + 1 > block_size ||
            bytes[entry.offset + entry.length] != '\0') {
            return false;
        }
        // A build without this callback leaves the header's content unchecked; the place and the
        // NUL are tested either way.
        if (build.header_is_sound != nullptr &&
            !build.header_is_sound(bytes + entry.offset - header_size, bytes + entry.offset,
                                   entry.length)) {
            return false;
        }
    }
    return true;
}

// Checks what a lookup follows without looking again: entry numbers within the tables, long keys
// within the msgid block, and at least one empty slot.
bool index_is_sound(const unsigned char* image, const image_header& header) {
    const auto* slots =
        reinterpret_cast<const msgid_slot*>(part_at(image, header, part_index_slots));
    const auto* entries =
        reinterpret_cast<const uint32_t*>(part_at(image, header, part_index_entries));
    const auto* tags = reinterpret_cast<const uint16_t*>(part_at(image, header, part_index_tags));
    const uint64_t key_block_size = header.parts[part_msgid_block].size;
    bool any_empty = false;
    for (uint32_t slot = 0; slot < header.slot_count; ++slot) {
        // Tag 0 marks an empty slot, whose other fields are not looked at.
        if (tags[slot] == 0) {
            any_empty = true;
            continue;
        }
        if (entries[slot] >= header.count) return false;
        // The flag shares the length's field and must be masked off, or an alias would seem to
        // have an enormous key.
        uint32_t length = slots[slot].length & ~alias_flag;
        // A short key lies in the slot itself and has no offset to check.
        if (length <= inline_key_limit) continue;
        uint32_t offset;
        // A long key's slot keeps its offset into the msgid block from the fifth byte of the body
        // on; memcpy reads it without relying on the body's alignment.
        std::memcpy(&offset, slots[slot].body + 4, sizeof offset);
        if (uint64_t{offset} + length > key_block_size) return false;
    }
    // Every probe ends at an empty slot.
    return any_empty;
}

// Each taken slot's translation in slot order is its entry's, or a mark:
// an alias's, or that of a msgid that gives its first form.
bool slot_translations_are_sound(const unsigned char* image, const image_header& header) {
    const auto* table =
        reinterpret_cast<const uint32_t*>(part_at(image, header, part_slot_translations));
    const auto* slots =
        reinterpret_cast<const msgid_slot*>(part_at(image, header, part_index_slots));
    const auto* entries =
        reinterpret_cast<const uint32_t*>(part_at(image, header, part_index_entries));
    const auto* tags = reinterpret_cast<const uint16_t*>(part_at(image, header, part_index_tags));
    const auto* translations =
        reinterpret_cast<const catalog_entry*>(part_at(image, header, part_translation_entries));
    // Strings checked to lie in their blocks already.
    const auto* msgids =
        reinterpret_cast<const catalog_entry*>(part_at(image, header, part_msgid_entries));
    const char* msgid_block =
        reinterpret_cast<const char*>(part_at(image, header, part_msgid_block));
    const char* translation_block =
        reinterpret_cast<const char*>(part_at(image, header, part_translation_block));
    for (uint32_t slot = 0; slot < header.slot_count; ++slot) {
        uint32_t value = table[slot];
        if (tags[slot] == 0) {
            // An empty slot must hold the same mark as an empty translation, so a stray offset
            // there is refused.
            if (value != no_slot_offset) return false;
            continue;
        }
        if ((slots[slot].length & alias_flag) != 0) {
            if (value != alias_slot_offset) return false;
            continue;
        }
        catalog_entry translation;
        std::memcpy(&translation, translations + entries[slot], sizeof translation);
        catalog_entry msgid;
        std::memcpy(&msgid, msgids + entries[slot], sizeof msgid);
        // An empty translation has no offset worth storing, so its slot holds the mark instead.
        uint32_t expected = translation.length == 0 ? no_slot_offset : translation.offset;
        // Worked out again from the two texts, so an image cannot claim a plain offset for a msgid
        // that has to take the marked way.
        if (gives_first_form(text_of(msgid_block, msgid),
                             text_of(translation_block, translation))) {
            expected = alias_slot_offset;
        }
        if (value != expected) return false;
    }
    return true;
}

bool forms_are_sound(const unsigned char* image, const image_header& header,
                     const image_build& build) {
    const auto* first = reinterpret_cast<const uint32_t*>(part_at(image, header, part_form_first));
    const auto* counts = part_at(image, header, part_form_count);
    for (uint32_t i = 0; i < header.count; ++i) {
        // Numbers start at 1 so that 0 can mean an entry without forms.
        if (first[i] == 0) continue;
        uint64_t start = first[i] - 1;
        // A first of 5 with a count of 3 stands for forms 4, 5 and 6, so form_count must be at
        // least 7. The 64-bit start keeps the sum from wrapping.
        if (counts[i] == 0 || start + counts[i] > header.form_count) return false;
    }
    return strings_in_block(
        reinterpret_cast<const catalog_entry*>(part_at(image, header, part_form_entries)),
        header.form_count, part_at(image, header, part_form_block), header.form_block_size, build,
        true);
}

}  // namespace

// Made of volume and index alone, so images of one file at different sizes or write times share
// the prefix and can be found together.
std::string image_file_prefix(const file_identity& file) {
    char name[64];
    std::snprintf(name, sizeof name, "c-%08" PRIx32 "-%016" PRIx64 "-", file.volume, file.index);
    return name;
}

// Whatever else sets images of one file apart goes into the hash: the build, the size, the write
// time and the target codeset. A changed file or build thus gets another name rather than the old
// image.
std::string image_file_name(const image_source& source, const image_build& build) {
    image_checksum sum;
    uint64_t numbers[] = {build_sum(build), source.file.size, source.file.write_time};
    sum.add(numbers, sizeof numbers);
    sum.add(source.codeset.data(), source.codeset.size());
    char version[32];
    std::snprintf(version, sizeof version, "%016" PRIx64 ".qzimg", sum.finish());
    return image_file_prefix(source.file) + version;
}

uint64_t write_catalog_image(const catalog& made, const image_source& source,
                             const image_build& build, const char* source_path,
                             const image_stamp& stamp, image_sink& sink) noexcept {
    // Zeroed first, so the flags, counts and sizes of parts the catalog lacks stay 0, as
    // check_image_header expects.
    image_header header{};
    std::memcpy(header.magic, image_magic, sizeof header.magic);
    header.format = image_format_version;
    header.header_size = sizeof(image_header);
    header.build = build_sum(build);
    header.layout_header_size = build.layout.header_size;
    header.source_volume = source.file.volume;
    header.source_index = source.file.index;
    header.source_size = source.file.size;
    header.source_write_time = source.file.write_time;
    header.stamp_volume = stamp.volume;
    header.stamp_index = stamp.index;
    header.stamp_write_time = stamp.write_time;
    try {
        if (!put_text(header.codeset, source.codeset)) return 0;
    } catch (...) {
        return 0;
    }
    const string_table& msgids = made.msgids->strings;
    const string_table& translations = made.translations;
    const msgid_index* index = made.msgids->index;
    header.count = msgids.count;
    header.msgid_nul_holders = msgids.nul_holders;
    header.translation_nul_holders = translations.nul_holders;
    header.codeset_outcome = static_cast<uint32_t>(made.conversion.outcome);
    header.codeset_dropped = made.conversion.dropped;
    std::memcpy(header.charset, made.conversion.charset, image_text_size);
    header.charset[image_text_size - 1] = '\0';
    // Entry i of one table belongs to entry i of the other and the header keeps a single count for
    // both, so tables of different lengths cannot be stored.
    if (translations.count != msgids.count) return 0;

    part_source parts[image_part_count];
    parts[part_msgid_entries] = {msgids.entries, uint64_t{msgids.count} * sizeof(catalog_entry)};
    parts[part_msgid_block] = {msgids.block, block_extent(msgids, 0)};
    parts[part_translation_entries] = {translations.entries,
                                       uint64_t{translations.count} * sizeof(catalog_entry)};
    // The extent and not the block's allocated size, so that bytes after the last string are not
    // written.
    uint64_t translation_extent = block_extent(translations, build.layout.header_size);
    parts[part_translation_block] = {translations.block, translation_extent};
    if (index != nullptr) {
        header.flags |= image_has_index;
        header.slot_count = index->slot_count;
        header.longest_probe = index->longest_probe;
        parts[part_index_slots] = {index->slots, uint64_t{index->slot_count} * sizeof(msgid_slot)};
        parts[part_index_entries] = {index->entries,
                                     uint64_t{index->slot_count} * sizeof(uint32_t)};
        parts[part_index_tags] = {index->tags, uint64_t{index->slot_count} * sizeof(uint16_t)};
        // Only looked at when there is an index, because the table has one value for each of the
        // index's slots.
        if (made.slot_translations != nullptr) {
            header.flags |= image_has_slot_translations;
            parts[part_slot_translations] = {made.slot_translations,
                                             uint64_t{index->slot_count} * sizeof(uint32_t)};
        }
    }
    if (made.forms.first != nullptr) {
        header.flags |= image_has_forms;
        header.form_count = made.forms.form_count;
        header.form_block_size = made.forms.block_size;
        parts[part_form_first] = {made.forms.first,
                                  uint64_t{translations.count} * sizeof(uint32_t)};
        // One byte for each entry, so the count is the size.
        parts[part_form_count] = {made.forms.count, translations.count};
        parts[part_form_entries] = {made.forms.forms,
                                    uint64_t{made.forms.form_count} * sizeof(catalog_entry)};
        parts[part_form_block] = {made.forms.block, made.forms.block_size};
    }
    if (source_path != nullptr) parts[part_source_path] = {source_path, std::strlen(source_path)};
    std::string_view catalog_text = catalog_header(made);
    // A stored header given with the source goes in place of the one read from the catalog.
    if (source.has_stored_header) catalog_text = source.stored_header;
    parts[part_catalog_header] = {catalog_text.data(), catalog_text.size()};
    // A size of 0 cannot tell an absent header from an empty one, so a flag does.
    if (catalog_text.data() == nullptr) header.flags |= image_has_no_catalog_header;

    // Offsets are fixed before anything is written. Were the alignment 64, a part of 100 bytes at
    // 192 would end at 292 and the next one start at 320.
    uint64_t offset = aligned(sizeof(image_header));
    for (uint32_t part = 0; part < image_part_count; ++part) {
        header.parts[part] = image_range{offset, parts[part].size};
        offset = aligned(offset + parts[part].size);
    }
    header.file_size = offset;

    summing_writer writer(sink);
    for (uint32_t part = 0; part < image_part_count; ++part) {
        if (!writer.put(header.parts[part].offset, parts[part].bytes, parts[part].size)) return 0;
    }
    // Writes no part, only the zeros after the last one, so that the file really has file_size
    // bytes and the sum includes them.
    if (!writer.put(header.file_size, nullptr, 0)) return 0;
    header.body_checksum = writer.sum();
    header.header_checksum = header_sum(header);
    // Goes in last because it holds the body's sum, known only now. The sink must therefore accept
    // a write at 0 after later offsets.
    if (!sink.write(0, &header, sizeof header)) return 0;
    return header.file_size;
}

// Looks at the header alone, so its cost does not grow with the catalog. The order matters: a
// field is used only after the tests that give it meaning.
image_check check_image_header(const unsigned char* image, uint64_t size,
                               const image_source& source, const image_build& build,
                               image_stamp* stamp) noexcept {
    if (size < sizeof(image_header)) return image_check::damaged;
    image_header header;
    std::memcpy(&header, image, sizeof header);
    if (std::memcmp(header.magic, image_magic, sizeof header.magic) != 0) {
        return image_check::damaged;
    }
    // Before the checksum, since another format may keep its checksum elsewhere; such an image is
    // of another build, not damaged.
    if (header.format != image_format_version || header.header_size != sizeof(image_header)) {
        return image_check::other_build;
    }
    if (header.header_checksum != header_sum(header) || header.file_size != size) {
        return image_check::damaged;
    }
    if (header.build != build_sum(build) || header.layout_header_size != build.layout.header_size) {
        return image_check::other_build;
    }
    // Must precede the comparison with the codeset below, which reads the field up to its NUL.
    if (!sound_text(header.codeset) || !sound_text(header.charset)) return image_check::damaged;
    if (header.source_volume != source.file.volume || header.source_index != source.file.index ||
        header.source_size != source.file.size ||
        header.source_write_time != source.file.write_time || source.codeset != header.codeset) {
        return image_check::other_source;
    }
    for (const image_range& part : header.parts) {
        if (!part_inside(part, size)) return image_check::damaged;
    }
    // Widened to 64 bits so that the products below cannot wrap, whatever count the header gives.
    const uint64_t count = header.count;
    const bool indexed = (header.flags & image_has_index) != 0;
    const bool slot_ordered = (header.flags & image_has_slot_translations) != 0;
    const bool with_forms = (header.flags & image_has_forms) != 0;
    const uint64_t slots = indexed ? header.slot_count : 0;
    // In the order of image_part, as the loop below indexes both arrays alike. A part whose size
    // follows from no count is given its own size and so passes; the others must fit exactly, so
    // 100 entries need 800 bytes of msgid entries.
    const uint64_t expected[image_part_count] = {
        header.parts[part_catalog_header].size,
        count * sizeof(catalog_entry),
        header.parts[part_msgid_block].size,
        count * sizeof(catalog_entry),
        header.parts[part_translation_block].size,
        slots * sizeof(msgid_slot),
        slots * sizeof(uint32_t),
        slots * sizeof(uint16_t),
        slot_ordered ? slots * sizeof(uint32_t) : 0,
        with_forms ? count * sizeof(uint32_t) : 0,
        with_forms ? count : 0,
        with_forms ? uint64_t{header.form_count} * sizeof(catalog_entry) : 0,
        with_forms ? header.form_block_size : 0,
        header.parts[part_source_path].size,
    };
    for (uint32_t part = 0; part < image_part_count; ++part) {
        if (header.parts[part].size != expected[part]) return image_check::damaged;
    }
    // An unknown flag is refused rather than ignored. An index must have slots, slot translations
    // need an index to follow, and the outcome must be one of the enum's values, since it is cast
    // back later.
    if ((header.flags & ~(image_has_index | image_has_slot_translations | image_has_forms |
                          image_has_no_catalog_header)) != 0 ||
        (indexed && header.slot_count == 0) || (slot_ordered && !indexed) ||
        header.codeset_outcome > static_cast<uint32_t>(codeset_outcome::out_of_memory)) {
        return image_check::damaged;
    }
    // Written only for a usable image; on other answers the caller's stamp is untouched.
    if (stamp != nullptr) {
        *stamp = image_stamp{header.stamp_volume, header.stamp_index, header.stamp_write_time};
    }
    return image_check::usable;
}

// Reads every byte of the body, so it costs far more than the header check, which must have passed
// before: part offsets and sizes are not tested again here.
bool verify_image(const unsigned char* image, uint64_t size, const image_build& build) noexcept {
    if (size < sizeof(image_header)) return false;
    image_header header;
    std::memcpy(&header, image, sizeof header);
    if (header.file_size != size) return false;
    // The range starts after the header, whose stamp may be rewritten without touching the body or
    // its sum.
    if (checksum_of(image + sizeof(image_header), size - sizeof(image_header)) !=
        header.body_checksum) {
        return false;
    }
    const auto* msgids =
        reinterpret_cast<const catalog_entry*>(part_at(image, header, part_msgid_entries));
    const auto* translations =
        reinterpret_cast<const catalog_entry*>(part_at(image, header, part_translation_entries));
    if (!strings_in_block(msgids, header.count, part_at(image, header, part_msgid_block),
                          header.parts[part_msgid_block].size, build, false) ||
        !strings_in_block(translations, header.count,
                          part_at(image, header, part_translation_block),
                          header.parts[part_translation_block].size, build, true)) {
        return false;
    }
    // Strings come first and the index next: the slot check below reads texts and entry numbers
    // that these two have already found in range.
    if ((header.flags & image_has_index) != 0 && !index_is_sound(image, header)) return false;
    if ((header.flags & image_has_slot_translations) != 0 &&
        !slot_translations_are_sound(image, header)) {
        return false;
    }
    return (header.flags & image_has_forms) == 0 || forms_are_sound(image, header, build);
}

// Takes over the caller's reference to the image, on failure too. The catalog and its msgid table
// are new heap objects, but their arrays and strings stay in the mapping, which must live as long
// as they do.
catalog* catalog_from_image(mapped_image* image, const image_build& build) noexcept {
    const unsigned char* base = image->base;
    image_header header;
    std::memcpy(&header, base, sizeof header);
    auto* made = new (std::nothrow) catalog;
    auto* msgids = new (std::nothrow) msgid_table;
    msgid_index* index = nullptr;
    if ((header.flags & image_has_index) != 0) {
        // Left without values by malloc, so each field has to be set below.
        index = static_cast<msgid_index*>(std::malloc(sizeof(msgid_index)));
    }
    if (made == nullptr || msgids == nullptr ||
        ((header.flags & image_has_index) != 0 && index == nullptr)) {
        // delete and free accept null, so one path serves whichever allocation failed. None of the
        // objects refers to the image yet, so its reference is given up separately.
        delete made;
        delete msgids;
        std::free(index);
        release_mapped_image(image);
        return nullptr;
    }
    // The image is mapped read-only: nothing writes through these pointers,
    // which the tables share with catalogs read into the heap.
    auto entries_at = [&](image_part part) {
        return reinterpret_cast<catalog_entry*>(
            const_cast<unsigned char*>(part_at(base, header, part)));
    };
    auto bytes_at = [&](image_part part) {
        return reinterpret_cast<char*>(const_cast<unsigned char*>(part_at(base, header, part)));
    };
    msgids->strings.entries = entries_at(part_msgid_entries);
    msgids->strings.block = bytes_at(part_msgid_block);
    msgids->strings.count = header.count;
    msgids->strings.nul_holders = header.msgid_nul_holders;
    if (index != nullptr) {
        index->slots = reinterpret_cast<msgid_slot*>(bytes_at(part_index_slots));
        index->entries = reinterpret_cast<uint32_t*>(bytes_at(part_index_entries));
        index->tags = reinterpret_cast<uint16_t*>(bytes_at(part_index_tags));
        index->slot_count = header.slot_count;
        index->longest_probe = header.longest_probe;
        // The hasher comes from the build, as the image stores none. It must hash as the one that
        // placed the slots did, or lookups would miss msgids that are there.
        index->hasher = build.hasher;
        // Long keys are given as offsets into the msgid block, so the index needs its address in
        // this mapping.
        index->key_block = msgids->strings.block;
    }
    msgids->index = index;
    // The msgid table and the catalog each keep a reference: this one is the table's, the caller's
    // goes to the catalog.
    retain_mapped_image(image);
    msgids->image = image;
    made->msgids = msgids;
    made->image = image;
    made->translations.entries = entries_at(part_translation_entries);
    made->translations.block = bytes_at(part_translation_block);
    made->translations.count = header.count;
    made->translations.nul_holders = header.translation_nul_holders;
    if ((header.flags & image_has_slot_translations) != 0) {
        made->slot_translations = reinterpret_cast<uint32_t*>(bytes_at(part_slot_translations));
    }
    if ((header.flags & image_has_forms) != 0) {
        made->forms.first = reinterpret_cast<uint32_t*>(bytes_at(part_form_first));
        made->forms.count = reinterpret_cast<uint8_t*>(bytes_at(part_form_count));
        made->forms.forms = entries_at(part_form_entries);
        made->forms.block = bytes_at(part_form_block);
        made->forms.form_count = header.form_count;
        made->forms.block_size = header.form_block_size;
    }
    made->identity = file_identity{header.source_volume, header.source_index, header.source_size,
                                   header.source_write_time};
    made->conversion.outcome = static_cast<codeset_outcome>(header.codeset_outcome);
    made->conversion.dropped = header.codeset_dropped;
    std::memcpy(made->conversion.charset, header.charset, image_text_size);
    count_catalog_made();
    const bool no_header = (header.flags & image_has_no_catalog_header) != 0;
    // The plural rule is not stored in ready form but read from the header text on each load. Null
    // stands for a catalog without a header, as opposed to an empty one.
    if (!read_plural_rule(
            *made,
            no_header ? nullptr
                      : reinterpret_cast<const char*>(part_at(base, header, part_catalog_header)),
            static_cast<size_t>(header.parts[part_catalog_header].size))) {
        // From here on the catalog owns the table, the index and the image, so releasing it is the
        // whole cleanup.
        release_catalog(made);
        return nullptr;
    }
    return made;
}

// Returns a copy that outlives the mapping. The stored path has no NUL, so its length comes from
// the part's size; an empty result means that no path was stored or that the copy could not be
// allocated.
std::string image_source_path(const unsigned char* image) noexcept {
    image_header header;
    std::memcpy(&header, image, sizeof header);
    try {
        return std::string(reinterpret_cast<const char*>(part_at(image, header, part_source_path)),
                           static_cast<size_t>(header.parts[part_source_path].size));
    } catch (...) {
        return std::string();
    }
}

// Changes the stamp in place, so the bytes must be writable, unlike those catalog_from_image uses.
// The body and its sum stay as they are.
void restamp_image(unsigned char* image, const image_stamp& stamp) noexcept {
    image_header header;
    std::memcpy(&header, image, sizeof header);
    header.stamp_volume = stamp.volume;
    header.stamp_index = stamp.index;
    header.stamp_write_time = stamp.write_time;
    // Without a new sum, check_image_header would take the restamped image for a damaged one.
    header.header_checksum = header_sum(header);
    std::memcpy(image, &header, sizeof header);
}

}  // namespace qz
