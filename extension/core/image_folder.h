#pragma once

#include <cstdint>
#include <string>

#include "cache_directory.h"
#include "catalog.h"
#include "catalog_image.h"

namespace qz {

// What became of an attempt to map an image.
enum class image_map_result {
    mapped,
    absent,   // no image of this version for this build: to be written
    refused,  // one is there but may not be used (damaged, changed, another
              // build's under the same name, a link): to be written anew
    failed,   // the folder or the system refused (no memory, no mapping)
};

// Maps the image of `source` from `folder` into a catalog with one reference
// for the caller, when the image passes its checks (the header always, the
// whole image when the file is not as its writer stamped it). An image
// checked whole and found sound is published again under a fresh stamp, so
// that the next process need not check it. `catalog` is null unless mapped.
image_map_result map_catalog_image(const cache_directory& folder, const image_source& source,
                                   const image_build& build, catalog*& mapped) noexcept;

enum class image_publish_result {
    published,      // this process's image is in place
    already_there,  // another process's image of the same version is
    failed,         // nothing was put in place (full disk, no rights...)
};

// Writes the image of `made`, a catalog of `source` (read from the file at
// `source_path`), into a new file of `folder`, stamps it and moves it into
// place: beside an image of the same name that another process put there
// first, it leaves that one (already_there); with `replace`, it takes the
// place of one that map_catalog_image refused. Never leaves a half-written
// image under an image's name.
image_publish_result publish_catalog_image(const cache_directory& folder,
                                           const image_source& source, const image_build& build,
                                           const catalog& made, const char* source_path,
                                           bool replace) noexcept;

// Keeps the folder bounded, after an image of `source` was published:
// deletes the images whose catalog file is gone or is now another version
// (whatever their codeset or build), temporary files older than an hour (a
// writer that stopped), and then, while the images take more than `limit`
// bytes (0: no limit), the oldest but the one just published. A process
// that maps a deleted image keeps it until it lets go of its catalog.
void tidy_image_folder(const cache_directory& folder, const image_source& source,
                       const image_build& build, uint64_t limit) noexcept;

}  // namespace qz
