#include "catalog_name.h"

#include <cstring>

namespace qz {
namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool equals_upper(const char* text, size_t length, const char* upper_text) {
    if (std::strlen(upper_text) != length) return false;
    for (size_t i = 0; i < length; ++i) {
        if (upper(text[i]) != upper_text[i]) return false;
    }
    return true;
}

// COM1 to COM9 and LPT1 to LPT9, the digit also as a superscript one, two
// or three (UTF-8), which Windows takes for the same devices.
bool numbered_device(const char* base, size_t length) {
    if (length < 4 || !(equals_upper(base, 3, "COM") || equals_upper(base, 3, "LPT"))) {
        return false;
    }
    const char* digit = base + 3;
    size_t digit_length = length - 3;
    if (digit_length == 1) return digit[0] >= '1' && digit[0] <= '9';
    static const char* const superscripts[] = {"\xc2\xb9", "\xc2\xb2", "\xc2\xb3"};
    for (const char* superscript : superscripts) {
        if (digit_length == 2 && std::memcmp(digit, superscript, 2) == 0) return true;
    }
    return false;
}

// The device names count whatever follows a first dot, and with blanks
// before it ("NUL .txt").
bool names_a_device(const char* name) {
    size_t length = std::strcspn(name, ".");
    while (length > 0 && name[length - 1] == ' ') --length;
    static const char* const devices[] = {"CON", "PRN", "AUX", "NUL"};
    for (const char* device : devices) {
        if (equals_upper(name, length, device)) return true;
    }
    return numbered_device(name, length);
}

// One component of a path: it names nothing beside or above its folder.
bool stays_in_its_folder(const char* name) {
    return std::strpbrk(name, "/\\") == nullptr && std::strcmp(name, ".") != 0 &&
           std::strcmp(name, "..") != 0;
}

}  // namespace

bool domain_names_a_catalog(const char* domain) noexcept {
    return *domain != '\0' && stays_in_its_folder(domain) && !names_a_device(domain);
}

bool locale_names_a_catalog(const char* locale) noexcept {
    if (!stays_in_its_folder(locale)) return false;
    size_t length = std::strlen(locale);
    if (length > 0 && (locale[length - 1] == '.' || locale[length - 1] == ' ')) return false;
    return !names_a_device(locale);
}

bool directory_names_catalogs(const char* directory) noexcept {
#ifdef _WIN32
    (void)directory;
    return true;
#else
    return std::strchr(directory, '\\') == nullptr;
#endif
}

}  // namespace qz
