/*
 * Walks a request's linked list of open listings, to find one by id or to end them all.
 */
#include "qz_dir_handle.h"

dir_handle* find_dir_handle(dir_handle* list, int32_t id) {
    for (dir_handle* handle = list; handle != nullptr; handle = handle->next) {
        if (handle->id == id) {
            return handle;
        }
    }
    return nullptr;
}

void close_dir_handles(dir_handle*& list) {
    while (list != nullptr) {
        dir_handle* handle = list;
        // Read before efree, after which the record is gone.
        list = handle->next;
        qzplat::FindClose(handle->find_handle);
        efree(handle);
    }
}
