/*
 * Answers whether a path is a folder from its status in the C runtime, with exhausted memory
 * counted as yes and every other failure as no.
 */
#include "catalog_folder.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "wide_text.h"

namespace qz {

bool folder_exists(const char* directory) noexcept {
    bool out_of_memory = false;
    qzplat::wide_char* wide = to_wide_text(directory, out_of_memory);
    if (wide == nullptr) return out_of_memory;
    qzplat::file_status status{};
    int result = qzplat::_wstat64i32(wide, &status);
    // errno is read before free, which may change it.
    bool exhausted = result != 0 && errno == ENOMEM;
    std::free(wide);
    constexpr uint16_t folder_mode = 0x4000;  // _S_IFDIR
    return exhausted || (result == 0 && (status.mode & 0xF000) == folder_mode);
}

}  // namespace qz
