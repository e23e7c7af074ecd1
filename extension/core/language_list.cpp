/*
 * Splits a comma-separated list in place, one name a call, leaving the cursor null after the last
 * name.
 */
#include "language_list.h"

#include <cstring>

namespace qz {

char* next_language(char*& cursor) noexcept {
    char* name = cursor;
    if (name == nullptr) return nullptr;
    char* comma = std::strchr(name, ',');
    if (comma == nullptr) {
        cursor = nullptr;
    } else {
        *comma = '\0';
        cursor = comma[1] == '\0' ? nullptr : comma + 1;
    }
    return name;
}

}  // namespace qz
