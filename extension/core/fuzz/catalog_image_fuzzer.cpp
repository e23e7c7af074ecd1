// A compiled catalog image as a file might hold it after any damage: the
// checks before mapping and the whole verification take it or refuse it,
// never reading outside it; what they take, every lookup reads inside it.
//
// Input: an image. It is checked as given, then again with its build
// identity and both checksums made right, so that the checks behind them
// see the damage too. Images that pass are looked up in with every msgid,
// its singular, the input's last bytes as a key, and every plural form.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "catalog_image.h"
#include "fuzz_check.h"
#include "image_checksum.h"
#include "image_fuzz_build.h"
#include "message_lookup.h"

using namespace qz;

namespace {

const image_build& fuzz_build() {
    static const image_build build = image_fuzz::build();
    return build;
}

// Memory the image lies in, aligned as a mapping's first page is.
struct aligned_copy {
    std::vector<uint64_t> words;
    size_t size;

    aligned_copy(const uint8_t* data, size_t length) : words((length + 7) / 8 + 1), size(length) {
        std::memcpy(words.data(), data, length);
    }
    unsigned char* bytes() { return reinterpret_cast<unsigned char*>(words.data()); }
};

// The source the image's header names, so that the header check gets past
// the comparison with what a selection would ask for.
image_source source_named_by(const unsigned char* image) {
    image_header header;
    std::memcpy(&header, image, sizeof header);
    image_source source;
    source.file = file_identity{header.source_volume, header.source_index, header.source_size,
                                header.source_write_time};
    const void* nul = std::memchr(header.codeset, '\0', sizeof header.codeset);
    size_t length = nul == nullptr
                        ? sizeof header.codeset
                        : static_cast<size_t>(static_cast<const char*>(nul) - header.codeset);
    source.codeset.assign(header.codeset, length);
    return source;
}

// The build's identity and both checksums as a writer of this build makes them.
void reseal(unsigned char* image, size_t size) {
    image_header header;
    std::memcpy(&header, image, sizeof header);
    image_checksum build;
    const std::string& identity = fuzz_build().identity;
    build.add(identity.data(), identity.size());
    build.add(&fuzz_build().layout.header_size, sizeof fuzz_build().layout.header_size);
    build.add(&image_format_version, sizeof image_format_version);
    header.build = build.finish();
    header.file_size = size;
    header.body_checksum = checksum_of(image + sizeof header, size - sizeof header);
    header.header_checksum = checksum_of(&header, offsetof(image_header, header_checksum));
    std::memcpy(image, &header, sizeof header);
}

bool inside(const void* at, const unsigned char* image, size_t size) {
    const auto* byte = static_cast<const unsigned char*>(at);
    return byte >= image && byte <= image + size;
}

// What a string handed out must be: inside the image with its NUL, or empty.
void check_text(std::string_view text, const unsigned char* image, size_t size) {
    if (text.data() == no_bytes) {
        fuzz_check(text.empty(), "only empty texts begin at no_bytes");
        return;
    }
    fuzz_check(
        inside(text.data(), image, size) && inside(text.data() + text.size() + 1, image, size),
        "a text handed out lies inside the image");
}

void look_up(const catalog& made, const unsigned char* image, size_t size, std::string_view key) {
    lookup_tables tables = tables_of(made);
    auto length = static_cast<uint32_t>(key.size());
    uint64_t hash = tables.index != nullptr ? tables.index->hasher(key.data(), key.size()) : 0;
    const char* found = find_translation(tables, hash, key.data(), length);
    if (found != nullptr && found != no_bytes) {
        fuzz_check(inside(found, image, size), "qzgettext's answer lies inside the image");
    }
    int32_t exact = find_exact(tables, hash, key.data(), length);
    fuzz_check(exact >= -1 && exact < static_cast<int64_t>(tables.count), "an entry of the table");
    if (exact >= 0) check_text(whole_translation(tables, exact), image, size);
    if (std::memchr(key.data(), '\0', key.size()) != nullptr) return;
    int32_t entry = find_by_singular(tables, hash, key.data(), length);
    fuzz_check(entry >= -1 && entry < static_cast<int64_t>(tables.count), "an entry of the table");
    if (entry < 0) return;
    for (uint32_t form = 0; form < 4; ++form) {
        check_text(translation_form(tables, entry, form), image, size);
    }
    check_text(translation_form(tables, entry, plural_form(made.plural, 7)), image, size);
}

void use(unsigned char* image, size_t size, std::string_view extra_key) {
    auto* mapping = new mapped_image;
    mapping->base = image;
    mapping->size = size;
    catalog* made = catalog_from_image(mapping, fuzz_build());
    fuzz_check(made != nullptr, "a verified image gives a catalog");
    lookup_tables tables = tables_of(*made);
    for (uint32_t i = 0; i < tables.count; ++i) {
        std::string_view msgid = text_of(tables.msgid_block, tables.msgids[i]);
        look_up(*made, image, size, msgid);
        size_t nul = msgid.find('\0');
        if (nul != std::string_view::npos) look_up(*made, image, size, msgid.substr(0, nul));
    }
    look_up(*made, image, size, extra_key);
    look_up(*made, image, size, "");
    release_catalog(made);
}

void check(unsigned char* image, size_t size, std::string_view extra_key) {
    image_source source = size >= sizeof(image_header) ? source_named_by(image) : image_source{};
    if (check_image_header(image, size, source, fuzz_build()) != image_check::usable) return;
    if (verify_image(image, size, fuzz_build())) use(image, size, extra_key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view tail(reinterpret_cast<const char*>(data) + (size > 16 ? size - 16 : 0),
                          size > 16 ? 16 : size);
    aligned_copy as_given(data, size);
    check(as_given.bytes(), size, tail);
    if (size < sizeof(image_header)) return 0;
    aligned_copy resealed(data, size);
    reseal(resealed.bytes(), size);
    check(resealed.bytes(), size, tail);
    return 0;
}
