/*
 * Builds the UTF-16 path for a platform call together with the text that warnings show. The
 * lengths are checked first, then the path is built, and the caller releases it in one or two
 * steps. Under open_basedir the path to open is made from what the check returned, not from the
 * script's spelling.
 */
#include "qz_wide_path.h"

#include <climits>
#include <cstring>

#include "qz_open_basedir.h"
#include "core/path_copy.h"

bool wide_argument_accepted(uint32_t arg_num, size_t length, size_t suffix_length) {
    constexpr size_t limit = INT_MAX;
    // Subtracting from the limit cannot overflow as a sum could. A length of 2147483646 passes
    // without a suffix, its terminator taking the last place; one suffix byte more is refused.
    if (length >= limit || suffix_length >= limit - length) {
        zend_argument_value_error(arg_num, "is too long");
        return false;
    }
    return true;
}

qzplat::wide_char* utf8_to_wide(const char* text, uint32_t capacity) {
    auto* wide =
        static_cast<qzplat::wide_char*>(safe_emalloc(capacity, sizeof(qzplat::wide_char), 0));
    // Length -1 makes the call convert the terminator too, so none is added afterwards.
    if (qzplat::MultiByteToWideChar(qzplat::code_page_utf8, 0, text, -1, wide,
                                    static_cast<int>(capacity)) == 0) {
        efree(wide);
        return nullptr;
    }
    return wide;
}

wide_path to_wide_path(const char* argument, size_t length, const char* suffix,
                       size_t suffix_length) {
    size_t path_length = 0;
    const bool usable = qz::usable_path_length(argument, length, path_length);
    // A refused path shows up to its NUL: the copy stops there.
    const size_t shown_length = usable ? path_length : length;
    const size_t size = shown_length + suffix_length + 1;
    wide_path path;
    path.text = static_cast<char*>(emalloc(size));
    qz::copy_backslash_path(path.text, argument, shown_length, suffix, suffix_length);
    path.wide = nullptr;
    if (!usable) return path;
    if (!open_basedir_in_effect()) {
        path.wide = utf8_to_wide(path.text, static_cast<uint32_t>(size));
        return path;
    }

    char* given = estrndup(argument, path_length);
    char* reached = open_basedir_reach(given);
    efree(given);
    if (reached != nullptr) {
        const size_t reached_length = std::strlen(reached);
        // The allowed path can be longer than the argument, so the first buffer's size does not
        // serve here.
        const size_t reached_size = reached_length + suffix_length + 1;
        char* copy = static_cast<char*>(emalloc(reached_size));
        qz::copy_backslash_path(copy, reached, reached_length, suffix, suffix_length);
        path.wide = utf8_to_wide(copy, static_cast<uint32_t>(reached_size));
        efree(copy);
        efree(reached);
    }
    return path;
}

void release_wide_text(wide_path& path) {
    // Clearing the pointer lets release_wide_path follow an earlier release without freeing twice.
    if (path.wide != nullptr) {
        efree(path.wide);
        path.wide = nullptr;
    }
}

void release_wide_path(wide_path& path) {
    release_wide_text(path);
    efree(path.text);
    path.text = nullptr;
}
