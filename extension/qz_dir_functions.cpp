// qzwopendir, qzwreaddir, qzwclosedir: directory listings by UTF-8 path
// through the wide-character search calls. A listing lives in the request's
// thread_state and the script holds its id, counted from 1 in each request.

#include <cstdint>

#include "qz_dir_handle.h"
#include "qz_functions.h"
#include "qz_thread_state.h"
#include "qz_wide_path.h"

// Ids are 32-bit: a script's integer reaches a listing through its low 32
// bits, read as signed.
static int32_t handle_id_argument(zend_long argument) {
    return static_cast<int32_t>(static_cast<uint32_t>(argument));
}

// qzwopendir(path): the id of a new listing of every entry of the
// directory, or false with a warning naming the search pattern.
PHP_FUNCTION(qzwopendir) {
    char* path;
    size_t path_len;
    ZEND_PARSE_PARAMETERS_START(1, 1)
        Z_PARAM_STRING(path, path_len)
    ZEND_PARSE_PARAMETERS_END();
    static constexpr char every_entry[] = "\\*";
    constexpr size_t every_entry_length = sizeof(every_entry) - 1;
    if (!wide_argument_accepted(1, path_len, every_entry_length)) {
        RETURN_THROWS();
    }

    wide_path pattern = to_wide_path(path, path_len, every_entry, every_entry_length);
    auto* handle = static_cast<dir_handle*>(emalloc(sizeof(dir_handle)));
    // A pattern the platform could not convert lists nothing.
    handle->find_handle = pattern.wide == nullptr
                              ? qzplat::invalid_find_handle()
                              : qzplat::FindFirstFileW(pattern.wide, &handle->find_data);
    release_wide_text(pattern);
    if (handle->find_handle == qzplat::invalid_find_handle()) {
        efree(handle);
        php_error_docref(nullptr, E_WARNING, "Failed opening %s", pattern.text);
        release_wide_path(pattern);
        RETURN_FALSE;
    }
    release_wide_path(pattern);

    thread_state* state = current_thread_state();
    handle->has_more = 1;
    handle->id = state->next_dir_id;
    // Wraps instead of overflowing, after 2^32 listings in one request.
    state->next_dir_id = static_cast<int32_t>(static_cast<uint32_t>(state->next_dir_id) + 1);
    handle->next = state->dir_handles;
    state->dir_handles = handle;
    RETURN_LONG(handle->id);
}

// qzwreaddir(id): the next entry name of the listing in UTF-8, followed by
// one NUL character; false at the end of the listing (no warning) and for
// an id that names no open listing (with a warning).
PHP_FUNCTION(qzwreaddir) {
    zend_long argument;
    ZEND_PARSE_PARAMETERS_START(1, 1)
        Z_PARAM_LONG(argument)
    ZEND_PARSE_PARAMETERS_END();
    const int32_t id = handle_id_argument(argument);

    dir_handle* handle = find_dir_handle(current_thread_state()->dir_handles, id);
    if (handle == nullptr) {
        php_error_docref(nullptr, E_WARNING, "Bad handle passed to qzwreaddir: %d", id);
        RETURN_FALSE;
    }
    if (handle->has_more == 0) {
        RETURN_FALSE;
    }

    // The byte count includes the name's terminator, and so does the result:
    // a path built from it ends at that NUL whatever the script appends.
    const qzplat::wide_char* wide_name = handle->find_data.cFileName;
    const int size = qzplat::WideCharToMultiByte(qzplat::code_page_utf8, 0, wide_name, -1, nullptr,
                                                 0, nullptr, nullptr);
    zend_string* name = nullptr;
    if (size > 0) {
        name = zend_string_alloc(static_cast<size_t>(size), 0);
        if (qzplat::WideCharToMultiByte(qzplat::code_page_utf8, 0, wide_name, -1, ZSTR_VAL(name),
                                        size, nullptr, nullptr) == size) {
            ZSTR_VAL(name)[size] = '\0';
        } else {
            zend_string_efree(name);
            name = nullptr;
        }
    }
    if (name == nullptr) {
        // The system converts every name, ill-formed ones included; should
        // a conversion fail anyway, the entry reads as an empty name.
        name = zend_string_init("", 1, 0);
    }
    handle->has_more =
        static_cast<uint32_t>(qzplat::FindNextFileW(handle->find_handle, &handle->find_data));
    RETURN_NEW_STR(name);
}

// qzwclosedir(id): ends the listing; null on success, false with a warning
// when no listing is open or none has that id. The other listings stay open.
PHP_FUNCTION(qzwclosedir) {
    zend_long argument;
    ZEND_PARSE_PARAMETERS_START(1, 1)
        Z_PARAM_LONG(argument)
    ZEND_PARSE_PARAMETERS_END();
    const int32_t id = handle_id_argument(argument);

    thread_state* state = current_thread_state();
    if (state->dir_handles == nullptr) {
        php_error_docref(nullptr, E_WARNING, "Attempt to close a dirhandle when none are opened!");
        RETURN_FALSE;
    }
    dir_handle** link = &state->dir_handles;
    while (*link != nullptr && (*link)->id != id) {
        link = &(*link)->next;
    }
    if (*link == nullptr) {
        php_error_docref(nullptr, E_WARNING, "Bad handle passed to qzwclosedir: %d", id);
        RETURN_FALSE;
    }
    dir_handle* handle = *link;
    *link = handle->next;
    qzplat::FindClose(handle->find_handle);
    efree(handle);
}
