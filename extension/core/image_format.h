#pragma once

// The layout of a compiled catalog image file: a header, then the tables
// of one catalog as its loader laid them out in the heap, each at a
// multiple of 64 bytes, so that the tables read the same when the file is
// mapped at any address (they hold offsets, never pointers). Every number
// is in the byte order and width of the build that writes it: an image is
// read only by a build of the same identity.

#include <cstdint>

namespace qz {

constexpr uint32_t image_format_version = 2;
constexpr unsigned char image_magic[8] = {'Q', 'Z', 'C', 'A', 'T', 'I', 'M', 'G'};
constexpr uint64_t image_part_alignment = 64;

enum image_part : uint32_t {
    // The catalog's header (the translation of the empty msgid), first, in
    // the page the image's header lies in: a map reads its Plural-Forms
    // rule there without touching the tables' pages.
    part_catalog_header,
    part_msgid_entries,
    part_msgid_block,
    part_translation_entries,
    part_translation_block,
    part_index_slots,
    part_index_entries,
    part_index_tags,
    part_slot_translations,
    part_form_first,
    part_form_count,
    part_form_entries,
    part_form_block,
    part_source_path,  // the catalog file as first read, for people and for upkeep
    image_part_count
};

struct image_range {
    uint64_t offset;  // from the start of the file
    uint64_t size;
};

// What the image's own file was when it was published: a file whose volume,
// index, size or last write time differ has been copied or written since,
// and is trusted only after it is checked whole.
struct image_stamp {
    uint32_t volume = 0;
    uint64_t index = 0;
    uint64_t write_time = 0;  // 100 ns ticks, as the file system keeps it
};

constexpr uint32_t image_has_index = 1;
constexpr uint32_t image_has_slot_translations = 2;
constexpr uint32_t image_has_forms = 4;
constexpr uint32_t image_has_no_catalog_header = 8;  // no translation of the empty msgid

constexpr uint32_t image_text_size = 64;

struct image_header {
    unsigned char magic[8];
    uint32_t format;       // image_format_version
    uint32_t header_size;  // sizeof(image_header)
    uint64_t file_size;
    uint64_t build;  // checksum of the build's identity
    // What it was built from: the catalog file's version and the codeset
    // its translations were converted to (empty: as stored).
    uint32_t source_volume;
    uint32_t flags;
    uint64_t source_index;
    uint64_t source_size;
    uint64_t source_write_time;
    char codeset[image_text_size];
    // The image file as published.
    uint32_t stamp_volume;
    uint32_t layout_header_size;  // bytes of the header before each translation
    uint64_t stamp_index;
    uint64_t stamp_write_time;
    // The catalog.
    uint32_t count;  // msgids and translations
    uint32_t msgid_nul_holders;
    uint32_t translation_nul_holders;
    uint32_t slot_count;  // 0 without an index
    uint32_t longest_probe;
    uint32_t form_count;
    uint32_t form_block_size;
    // What converting the translations reported when the file was read.
    uint32_t codeset_outcome;
    uint32_t codeset_dropped;
    uint32_t reserved;
    char charset[image_text_size];
    image_range parts[image_part_count];
    uint64_t body_checksum;    // of every byte after the header
    uint64_t header_checksum;  // of the header before this field
};

}  // namespace qz
