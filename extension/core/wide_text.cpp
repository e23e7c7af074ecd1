/*
 * Converts a NUL-terminated UTF-8 path to wide characters in two calls, one to measure and one to
 * fill a malloc'd buffer.
 */
#include "wide_text.h"

#include <cstdlib>

namespace qz {

qzplat::wide_char* to_wide_text(const char* path, bool& out_of_memory) noexcept {
    out_of_memory = false;
    // The length of -1 makes the call include the terminating NUL, so units covers it and an empty
    // path still gives 1.
    int units = qzplat::MultiByteToWideChar(qzplat::code_page_utf8, 0, path, -1, nullptr, 0);
    if (units <= 0) {
        out_of_memory = qzplat::GetLastError() == qzplat::error_not_enough_memory;
        return nullptr;
    }
    auto* wide = static_cast<qzplat::wide_char*>(
        std::malloc(sizeof(qzplat::wide_char) * static_cast<size_t>(units)));
    if (wide == nullptr) {
        out_of_memory = true;
        return nullptr;
    }
    if (qzplat::MultiByteToWideChar(qzplat::code_page_utf8, 0, path, -1, wide, units) != units) {
        out_of_memory = qzplat::GetLastError() == qzplat::error_not_enough_memory;
        std::free(wide);
        return nullptr;
    }
    return wide;
}

}  // namespace qz
