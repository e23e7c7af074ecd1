#pragma once

#include <cstdint>

// The engine's headers first, as in every source of the module: on Windows
// they include the system headers in the order and with the settings they
// need.
#include "qz_zend.h"
#include "win32_layer.h"

// One open directory listing of a request, in request memory, linked from
// thread_state::dir_handles (newest first). Every record holds an open
// search.
struct dir_handle {
    int32_t id;  // what the script holds; never reused in a request
    dir_handle* next;
    qzplat::find_handle find_handle;
    qzplat::find_data find_data;  // the entry the next read returns
    uint32_t has_more;            // nonzero while find_data is unread
};

// The record with that id, or null.
dir_handle* find_dir_handle(dir_handle* list, int32_t id);

// Ends every search of the list and frees its records: a request that
// leaves listings open must not leave their system handles behind.
void close_dir_handles(dir_handle*& list);
