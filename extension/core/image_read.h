#pragma once

#include <cstdint>
#include <string_view>

#include "cache_directory.h"
#include "catalog.h"
#include "catalog_file.h"
#include "catalog_image.h"

namespace qz {

// Where the read stage of a selection finds compiled images and puts them:
// the folder the processes of a server share. No folder: every catalog is
// read into the heap, as a process on its own reads it.
struct image_settings {
    const cache_directory* folder = nullptr;
    const image_build* build = nullptr;
    // What the folder's images may take before the oldest go; 0: no bound.
    uint64_t folder_limit = 0;
};

// Before a catalog file is read: the catalog of this version of `file`,
// converted to `codeset` (null or empty: as stored), mapped from its image,
// with one reference for the caller; null when there is no image the
// checks let through. `replace` then tells whether one was there, refused,
// and is to be replaced by the image of the catalog read now.
catalog* map_image_of(const image_settings& images, const catalog_file& file, const char* codeset,
                      bool& replace) noexcept;

// After a catalog file was read into `made` (one reference, the caller's):
// its image written into the folder (or another process's found there) and
// mapped. Returns the mapped catalog in place of `made`, whose reference
// goes, or `made` itself when no image could be put in place or mapped:
// the selection then serves the catalog read, as without images.
// `source_path` names the file, for people and for the folder's upkeep;
// `stored_header` is the catalog's header as the file stores it (a null
// view: none), which a map reads the plural rule from, as the read did.
catalog* share_as_image(const image_settings& images, catalog* made, const char* codeset,
                        const char* source_path, bool replace,
                        std::string_view stored_header) noexcept;

}  // namespace qz
