#include "path_copy.h"

#include <cstring>

namespace qz {

bool usable_path_length(const char* argument, size_t length, size_t& path_length) noexcept {
    const void* nul = std::memchr(argument, '\0', length);
    path_length =
        nul == nullptr ? length : static_cast<size_t>(static_cast<const char*>(nul) - argument);
    return nul == nullptr || path_length == length - 1;
}

void copy_backslash_path(char* destination, const char* argument, size_t length, const char* suffix,
                         size_t suffix_length) {
    // strncpy semantics on purpose: a NUL inside the argument ends the path
    // and the rest of its bytes stay zero, so every later use of the copy as
    // text stops there.
    std::strncpy(destination, argument, length);
    for (size_t i = 0; i < length; ++i) {
        if (destination[i] == '/') destination[i] = '\\';
    }
    if (suffix_length != 0) std::memcpy(destination + length, suffix, suffix_length);
    destination[length + suffix_length] = '\0';
}

}  // namespace qz
