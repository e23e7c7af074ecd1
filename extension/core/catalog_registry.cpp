#include "catalog_registry.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t first_domain_capacity = 2;
constexpr uint32_t first_language_capacity = 5;

char* copy_text(const char* text) {
    size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(size));
    if (copy != nullptr) std::memcpy(copy, text, size);
    return copy;
}

// Grows one per-slot array to `capacity` elements. On failure the array is
// left as it was; on success the registry points at the new block at once,
// so a later failure among the arrays loses nothing.
template <typename T>
bool grow_array(T*& array, uint32_t capacity) {
    void* grown = std::realloc(array, sizeof(T) * capacity);
    if (grown == nullptr) return false;
    array = static_cast<T*>(grown);
    return true;
}

bool reserve_domains(catalog_registry& registry) {
    if (registry.domain_count < registry.domain_capacity) return true;
    uint32_t capacity = registry.domain_capacity == 0 ? first_domain_capacity
                                                      : registry.domain_capacity * 2;
    if (capacity < registry.domain_capacity) return false;
    if (!grow_array(registry.domain_keys, capacity) ||
        !grow_array(registry.domain_catalogs, capacity) ||
        !grow_array(registry.domain_languages, capacity) ||
        !grow_array(registry.language_capacity, capacity) ||
        !grow_array(registry.language_count, capacity) ||
        !grow_array(registry.domain_message_count, capacity) ||
        !grow_array(registry.domain_msgid_index, capacity)) {
        return false;
    }
    registry.domain_capacity = capacity;
    return true;
}

}  // namespace

int registry_find_domain(const catalog_registry& registry, const char* directory, const char* domain) {
    // Compares against "directory\ndomain" piecewise instead of building the
    // key, so a search never needs the heap.
    size_t directory_length = std::strlen(directory);
    size_t domain_length = std::strlen(domain);
    size_t key_length = directory_length + 1 + domain_length;
    for (uint32_t slot = 0; slot < registry.domain_count; ++slot) {
        const char* key = registry.domain_keys[slot];
        if (std::strlen(key) == key_length && std::memcmp(key, directory, directory_length) == 0 &&
            key[directory_length] == '\n' &&
            std::memcmp(key + directory_length + 1, domain, domain_length) == 0) {
            return static_cast<int>(slot);
        }
    }
    return -1;
}

int registry_add_domain(catalog_registry& registry, const char* directory, const char* domain) {
    if (!reserve_domains(registry)) return -1;

    size_t directory_length = std::strlen(directory);
    size_t domain_length = std::strlen(domain);
    char* key = static_cast<char*>(std::malloc(directory_length + domain_length + 2));
    auto** languages = static_cast<char**>(std::calloc(first_language_capacity, sizeof(char*)));
    auto** catalogs =
        static_cast<catalog_entry**>(std::calloc(first_language_capacity, sizeof(catalog_entry*)));
    if (key == nullptr || languages == nullptr || catalogs == nullptr) {
        std::free(key);
        std::free(languages);
        std::free(catalogs);
        return -1;
    }
    std::memcpy(key, directory, directory_length);
    key[directory_length] = '\n';
    std::memcpy(key + directory_length + 1, domain, domain_length + 1);

    uint32_t slot = registry.domain_count;
    registry.domain_keys[slot] = key;
    registry.domain_languages[slot] = languages;
    registry.domain_catalogs[slot] = catalogs;
    registry.language_capacity[slot] = first_language_capacity;
    registry.language_count[slot] = 0;
    registry.domain_message_count[slot] = 0;
    registry.domain_msgid_index[slot] = nullptr;
    registry.domain_count = slot + 1;
    return static_cast<int>(slot);
}

uint32_t registry_find_language(const catalog_registry& registry, const char* name, int slot) {
    char* const* languages = registry.domain_languages[slot];
    uint32_t count = registry.language_count[slot];
    for (uint32_t index = 0; index < count; ++index) {
        if (std::strcmp(languages[index], name) == 0) return index;
    }
    return 0;
}

bool registry_init_languages(catalog_registry& registry, int slot) {
    char* english = copy_text("en");
    if (english == nullptr) return false;
    uint32_t capacity = registry.language_capacity[slot];
    char** languages = registry.domain_languages[slot];
    catalog_entry** catalogs = registry.domain_catalogs[slot];
    for (uint32_t index = 0; index < capacity; ++index) {
        languages[index] = nullptr;
        catalogs[index] = nullptr;
    }
    languages[0] = english;
    registry.language_count[slot] = 1;
    return true;
}

bool registry_grow_languages(catalog_registry& registry, int slot) {
    uint32_t capacity = registry.language_capacity[slot];
    if (registry.language_count[slot] < capacity) return true;
    if (capacity > UINT32_MAX / 2) return false;
    uint32_t grown = capacity * 2;
    if (!grow_array(registry.domain_languages[slot], grown) ||
        !grow_array(registry.domain_catalogs[slot], grown)) {
        return false;
    }
    // New entries are nulled so that a table pointer is either a finished
    // table or null, never garbage.
    for (uint32_t index = capacity; index < grown; ++index) {
        registry.domain_languages[slot][index] = nullptr;
        registry.domain_catalogs[slot][index] = nullptr;
    }
    registry.language_capacity[slot] = grown;
    return true;
}

uint32_t registry_add_language(catalog_registry& registry, int slot, const char* name) {
    uint32_t index = registry.language_count[slot];
    if (index == 0 || index >= registry.language_capacity[slot]) return 0;
    char* copy = copy_text(name);
    if (copy == nullptr) return 0;
    registry.domain_languages[slot][index] = copy;
    registry.language_count[slot] = index + 1;
    return index;
}
