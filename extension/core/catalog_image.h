#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "catalog.h"
#include "file_identity.h"
#include "image_format.h"
#include "msgid_index.h"
#include "string_table.h"

namespace qz {

// What compiled catalog images are written and read for. An image holds a
// catalog's translations as one engine's strings, its msgid index keyed by
// that engine's hash: only a build of the same identity reads it.
struct image_build {
    // Names the engine and the build: its version and interface numbers, its
    // thread safety, the form of its strings.
    std::string identity;
    string_layout layout;  // of the translations and plural forms
    msgid_hasher hasher = msgid_hash;
    // Whether `header`, before the `length` bytes of a translation read from
    // an image, is one layout.write_header writes, as far as the engine reads
    // it: in a mapping nobody may write, a header the engine would write to
    // (a reference count, a flag, a hash not yet computed) would crash it.
    // Null: headers are not checked (the layout has none).
    bool (*header_is_sound)(const void* header, const char* bytes, uint32_t length) = nullptr;
};

// What one image is built from: a version of a catalog file, converted to
// a codeset (empty: translations as stored).
struct image_source {
    file_identity file;
    std::string codeset;
    // The catalog's header as the file stores it, before any conversion,
    // which the plural rule is read from; when not given, the catalog's own.
    std::string stored_header;
    bool has_stored_header = false;
};

// The file name of the image of `source` for `build`:
// "c-<volume>-<index>-<version>.qzimg", in hexadecimal, where <version>
// sums the file's size and write time, the codeset, the build and the
// format. The images of one catalog file share the part before <version>.
std::string image_file_name(const image_source& source, const image_build& build);

// The name's part that every version of the same catalog file shares.
std::string image_file_prefix(const file_identity& file);

// Where an image is written: bytes at an offset, each offset written once.
class image_sink {
public:
    virtual bool write(uint64_t offset, const void* bytes, size_t length) noexcept = 0;

protected:
    ~image_sink() = default;
};

// Writes the image of `made` (a catalog of `source`, its tables in the heap
// or in another image) through `sink`, with `stamp` as the file it will be
// published as and `source_path` for people. Its size, or 0 when a write
// failed or the catalog cannot be written (one whose strings do not lie
// in its blocks as the loader lays them out).
uint64_t write_catalog_image(const catalog& made, const image_source& source,
                             const image_build& build, const char* source_path,
                             const image_stamp& stamp, image_sink& sink) noexcept;

enum class image_check {
    usable,        // for this build and source; its stamp says whether it is as written
    damaged,       // not an image, cut short, or its header or tables out of their bounds
    other_build,   // written by another build, engine or format
    other_source,  // of another version of the catalog file, or another codeset
};

// The checks made before an image is mapped for use: the header whole and
// unchanged (its own checksum), of this format and build, of `source`, as
// long as `size`, its parts inside the file and of the sizes its counts
// give. Reads the header only. `stamp`, when given, receives the stamp the
// header holds.
image_check check_image_header(const unsigned char* image, uint64_t size,
                               const image_source& source, const image_build& build,
                               image_stamp* stamp = nullptr) noexcept;

// Everything else a lookup reads, for an image that passed
// check_image_header: the checksum of its body, and every offset, length,
// count, index slot and string header inside its bounds and sound, so that
// no lookup reads outside it, loops for ever or hands the engine a string
// it would write to. Reads the whole image.
bool verify_image(const unsigned char* image, uint64_t size, const image_build& build) noexcept;

// The catalog over a mapped image that passed check_image_header (and
// verify_image, when its stamp is not the file's), with one reference for
// the caller; it takes over the caller's reference to `image`. Null when the
// heap is exhausted (the reference is let go).
catalog* catalog_from_image(mapped_image* image, const image_build& build) noexcept;

// The catalog file an image was built from, as first read (empty when it
// holds none). Reads an image that passed check_image_header.
std::string image_source_path(const unsigned char* image) noexcept;

// Writes `stamp` into the header of an image held in writable memory, with
// the header's checksum made anew: an image copied into a file of its own
// is published under that file's stamp.
void restamp_image(unsigned char* image, const image_stamp& stamp) noexcept;

}  // namespace qz
