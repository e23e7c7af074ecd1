#pragma once

namespace qz {

// Whether `directory` (UTF-8) is a folder that exists now, as the
// platform's wide-character calls see it. A folder that cannot be examined
// (the heap exhausted, say) counts as there: only a folder known to be
// gone lets its catalogs go.
bool folder_exists(const char* directory) noexcept;

}  // namespace qz
