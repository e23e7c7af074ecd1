/*
 * Connects the reading of a catalog file with the image folder: map_image_of looks for an image
 * first, and share_as_image exchanges a catalog already read for a mapped one. The replace flag
 * set by the first is meant for the second, where it lets a new image take a refused one's place.
 * Without a folder or build, or when a step fails, the first returns null and the second the
 * catalog it was given.
 */
#include "image_read.h"

#include "image_folder.h"

namespace qz {
namespace {

image_source source_of(const file_identity& file, const char* codeset) {
    image_source source;
    source.file = file;
    if (codeset != nullptr) source.codeset = codeset;
    return source;
}

}  // namespace

catalog* map_image_of(const image_settings& images, const catalog_file& file, const char* codeset,
                      bool& replace) noexcept {
    replace = false;
    if (images.folder == nullptr || images.build == nullptr) return nullptr;
    try {
        catalog* mapped = nullptr;
        image_map_result result = map_catalog_image(
            *images.folder, source_of(file.identity, codeset), *images.build, mapped);
        replace = result == image_map_result::refused;
        return mapped;
    } catch (...) {
        return nullptr;
    }
}

catalog* share_as_image(const image_settings& images, catalog* made, const char* codeset,
                        const char* source_path, bool replace,
                        std::string_view stored_header) noexcept {
    if (images.folder == nullptr || images.build == nullptr || made == nullptr) return made;
    try {
        image_source source = source_of(made->identity, codeset);
        // A file without a header gives a catalog without one.
        if (stored_header.data() != nullptr) {
            source.stored_header.assign(stored_header.data(), stored_header.size());
            source.has_stored_header = true;
        }
        image_publish_result published = publish_catalog_image(
            *images.folder, source, *images.build, *made, source_path, replace);
        if (published == image_publish_result::failed) return made;
        catalog* mapped = nullptr;
        if (map_catalog_image(*images.folder, source, *images.build, mapped) !=
            image_map_result::mapped) {
            return made;
        }
        mapped->checked_at = made->checked_at;
        // The catalog read is released only once the mapped one is in hand, so the earlier returns
        // can still serve it.
        release_catalog(made);
        // Only the process that put its image in place pays for the folder scan.
        if (published == image_publish_result::published) {
            tidy_image_folder(*images.folder, source, *images.build, images.folder_limit);
        }
        return mapped;
    } catch (...) {
        return made;
    }
}

}  // namespace qz
