#include "qz_registry_lock.h"

#include "qz_zend.h"

qz::catalog_registry the_registry;

#ifdef ZTS
namespace {

// The engine's own mutex, made at module start and freed at its stop.
class engine_registry_mutex final : public qz::registry_mutex {
public:
    void create() { mutex_ = tsrm_mutex_alloc(); }
    void destroy() {
        tsrm_mutex_free(mutex_);
        mutex_ = nullptr;
    }
    void lock() override { tsrm_mutex_lock(mutex_); }
    void unlock() override { tsrm_mutex_unlock(mutex_); }

private:
    MUTEX_T mutex_ = nullptr;
};

engine_registry_mutex registry_mutex;

}  // namespace

void registry_mutex_create() { registry_mutex.create(); }

void registry_mutex_destroy() { registry_mutex.destroy(); }
#else
// A single-threaded engine runs one request at a time; a plain mutex keeps
// the same discipline at no real cost.
static qz::standard_registry_mutex registry_mutex;

void registry_mutex_create() {}

void registry_mutex_destroy() {}
#endif

qz::registry_mutex& the_registry_mutex() { return registry_mutex; }
