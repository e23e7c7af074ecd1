#include "qz_registry_lock.h"

#include "qz_zend.h"

#ifndef ZTS
#include <mutex>
#endif

qz::catalog_registry the_registry;

#ifdef ZTS
static MUTEX_T registry_mutex;

void registry_mutex_create() { registry_mutex = tsrm_mutex_alloc(); }

void registry_mutex_destroy() {
    tsrm_mutex_free(registry_mutex);
    registry_mutex = nullptr;
}

void registry_lock() { tsrm_mutex_lock(registry_mutex); }

void registry_unlock() { tsrm_mutex_unlock(registry_mutex); }
#else
// A single-threaded engine runs one request at a time; a plain mutex keeps
// the same discipline at no real cost.
static std::mutex registry_mutex;

void registry_mutex_create() {}

void registry_mutex_destroy() {}

void registry_lock() { registry_mutex.lock(); }

void registry_unlock() { registry_mutex.unlock(); }
#endif
