#pragma once

namespace qz {

// "<directory>/<language>/<category>/<domain>.mo" with every '/' and '\'
// written as the platform's separator ('\' on Windows, '/' elsewhere), as
// the platform opens it and messages show it (a directory ending in '/'
// gets no second separator; an empty one gets a leading separator like any
// other directory without a trailing '/').
// A C-heap text for the caller to free, or null when the heap is exhausted.
char* build_catalog_path(const char* directory, const char* language, const char* domain,
                         const char* category = "LC_MESSAGES") noexcept;

}  // namespace qz
