#include "catalog_path.h"

#include <cstdlib>
#include <cstring>

namespace qz {
namespace {

// The separator the platform writes paths with, which messages show too.
#ifdef _WIN32
constexpr char separator = '\\';
#else
constexpr char separator = '/';
#endif

char* append(char* cursor, const char* text, size_t length) {
    std::memcpy(cursor, text, length);
    return cursor + length;
}

}  // namespace

char* build_catalog_path(const char* directory, const char* language, const char* domain,
                         const char* category) noexcept {
    static const char suffix[] = ".mo";
    size_t directory_length = std::strlen(directory);
    size_t language_length = std::strlen(language);
    size_t category_length = std::strlen(category);
    size_t domain_length = std::strlen(domain);
    bool ends_with_slash = directory_length > 0 && directory[directory_length - 1] == '/';

    size_t size = directory_length + (ends_with_slash ? 0 : 1) + language_length + 1 +
                  category_length + 1 + domain_length + (sizeof suffix - 1) + 1;
    char* path = static_cast<char*>(std::malloc(size));
    if (path == nullptr) return nullptr;

    char* cursor = append(path, directory, directory_length);
    if (!ends_with_slash) *cursor++ = '/';
    cursor = append(cursor, language, language_length);
    *cursor++ = '/';
    cursor = append(cursor, category, category_length);
    *cursor++ = '/';
    cursor = append(cursor, domain, domain_length);
    cursor = append(cursor, suffix, sizeof suffix);

    // Windows reads both as separators, and so does the platform layer's
    // stand-in elsewhere: the path is written as the platform writes it.
    for (char* c = path; *c != '\0'; ++c) {
        if (*c == '/' || *c == '\\') *c = separator;
    }
    return path;
}

}  // namespace qz
