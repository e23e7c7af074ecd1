#include "qz_catalog_directory.h"

#include <cstring>

#include "qz_open_basedir.h"

zend_string* canonical_catalog_directory(const char* directory, size_t length) {
    // No canonicalisation of an empty path (it would mean the current
    // directory only by accident), of one that a NUL byte would cut short,
    // nor of one outside open_basedir.
    if (length == 0 || std::memchr(directory, '\0', length) != nullptr ||
        !open_basedir_allows(directory)) {
        return nullptr;
    }
    char canonical[MAXPATHLEN];
    if (VCWD_REALPATH(directory, canonical) == nullptr) return nullptr;
    return zend_string_init(canonical, std::strlen(canonical), 0);
}
