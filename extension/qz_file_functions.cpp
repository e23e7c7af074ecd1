// qzwfopen, qzwstat, qzwcreatedirectory: files and directories named by
// UTF-8 paths, reached only through the wide-character calls so that names
// outside the system's narrow code page work.

#include <climits>
#include <cstdio>
#include <cstring>

#include "qz_functions.h"
#include "qz_wide_path.h"

static constexpr zend_long default_chunk_size = 0x10000;

// qzwfopen(path, mode[, chunk size]): a stream over the opened file, or
// false with a warning naming the path.
PHP_FUNCTION(qzwfopen) {
    char* path;
    size_t path_len;
    char* mode;
    size_t mode_len;
    zend_long chunk_size = default_chunk_size;
    ZEND_PARSE_PARAMETERS_START(2, 3)
        Z_PARAM_STRING(path, path_len)
        Z_PARAM_STRING(mode, mode_len)
        Z_PARAM_OPTIONAL
        Z_PARAM_LONG(chunk_size)
    ZEND_PARSE_PARAMETERS_END();

    if (!wide_argument_accepted(1, path_len, 0) || !wide_argument_accepted(2, mode_len, 0)) {
        RETURN_THROWS();
    }
    // The engine takes the chunk size as an int, and a chunk holds at least
    // one byte.
    if (chunk_size < 1 || chunk_size > INT_MAX) {
        zend_argument_value_error(3, "must be between 1 and %d", INT_MAX);
        RETURN_THROWS();
    }

    wide_path wide_file = to_wide_path(path, path_len, nullptr, 0);
    char* mode_text = estrndup(mode, mode_len);
    // A NUL would cut the mode short of what the script asked ("w\0x"
    // would truncate a file that "wx" keeps): no mode the platform can use.
    qzplat::wide_char* wide_mode =
        std::memchr(mode, '\0', mode_len) != nullptr
            ? nullptr
            : utf8_to_wide(mode_text, static_cast<uint32_t>(mode_len + 1));
    // A path or mode the platform could not convert opens nothing.
    FILE* file = nullptr;
    if (wide_file.wide != nullptr && wide_mode != nullptr) {
        file = qzplat::_wfopen(wide_file.wide, wide_mode);
    }
    release_wide_text(wide_file);
    if (wide_mode != nullptr) {
        efree(wide_mode);
    }
    efree(mode_text);

    php_stream* stream = nullptr;
    if (file != nullptr) {
        // The stream owns the file from here on, and keeps the mode as the
        // script wrote it.
        stream = php_stream_fopen_from_file(file, mode);
        if (stream == nullptr) {
            fclose(file);
        }
    }
    if (stream == nullptr) {
        php_error_docref(nullptr, E_WARNING, "Failed opening %s", wide_file.text);
        release_wide_path(wide_file);
        RETURN_FALSE;
    }
    release_wide_path(wide_file);
    php_stream_set_option(stream, PHP_STREAM_OPTION_SET_CHUNK_SIZE, static_cast<int>(chunk_size),
                          nullptr);
    php_stream_to_zval(stream, return_value);
}

namespace {
struct status_key {
    const char* name;
    size_t length;
};
}  // namespace

#define QZ_KEY(name) \
    { name, sizeof(name) - 1 }
static const status_key status_keys[] = {
    QZ_KEY("dev"),   QZ_KEY("ino"),     QZ_KEY("mode"),   QZ_KEY("nlink"), QZ_KEY("uid"),
    QZ_KEY("gid"),   QZ_KEY("rdev"),    QZ_KEY("size"),   QZ_KEY("atime"), QZ_KEY("mtime"),
    QZ_KEY("ctime"), QZ_KEY("blksize"), QZ_KEY("blocks"),
};
#undef QZ_KEY
static constexpr size_t status_field_count = sizeof(status_keys) / sizeof(status_keys[0]);

// qzwstat(path): the 26-entry status array of stat(), the 13 values by
// index and then by name, or false (no warning) when there is no status.
// The platform record has no inode, owner or block figures.
PHP_FUNCTION(qzwstat) {
    char* path;
    size_t path_len;
    ZEND_PARSE_PARAMETERS_START(1, 1)
        Z_PARAM_STRING(path, path_len)
    ZEND_PARSE_PARAMETERS_END();
    if (!wide_argument_accepted(1, path_len, 0)) {
        RETURN_THROWS();
    }

    wide_path wide_file = to_wide_path(path, path_len, nullptr, 0);
    auto* status = static_cast<qzplat::file_status*>(emalloc(sizeof(qzplat::file_status)));
    const int failed = wide_file.wide == nullptr ? -1 : qzplat::_wstat64i32(wide_file.wide, status);
    release_wide_path(wide_file);
    if (failed == -1) {
        efree(status);
        RETURN_FALSE;
    }

    const zend_long values[status_field_count] = {
        static_cast<zend_long>(status->dev),
        0,
        static_cast<zend_long>(status->mode),
        static_cast<zend_long>(status->nlink),
        0,
        0,
        static_cast<zend_long>(status->rdev),
        static_cast<zend_long>(status->size),
        static_cast<zend_long>(status->atime),
        static_cast<zend_long>(status->mtime),
        static_cast<zend_long>(status->ctime),
        -1,
        -1,
    };
    efree(status);

    array_init(return_value);
    for (size_t i = 0; i < status_field_count; ++i) {
        add_index_long(return_value, static_cast<zend_ulong>(i), values[i]);
    }
    for (size_t i = 0; i < status_field_count; ++i) {
        add_assoc_long_ex(return_value, status_keys[i].name, status_keys[i].length, values[i]);
    }
}

// qzwcreatedirectory(path): true when that one directory was created;
// false, without a warning, when it exists or its parent does not.
PHP_FUNCTION(qzwcreatedirectory) {
    char* path;
    size_t path_len;
    ZEND_PARSE_PARAMETERS_START(1, 1)
        Z_PARAM_STRING(path, path_len)
    ZEND_PARSE_PARAMETERS_END();
    if (!wide_argument_accepted(1, path_len, 0)) {
        RETURN_THROWS();
    }

    wide_path wide_directory = to_wide_path(path, path_len, nullptr, 0);
    const int created =
        wide_directory.wide == nullptr ? 0 : qzplat::CreateDirectoryW(wide_directory.wide, nullptr);
    release_wide_path(wide_directory);
    RETURN_BOOL(created != 0);
}
