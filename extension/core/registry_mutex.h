#pragma once

#include <mutex>

namespace qz {

// The mutex that guards a catalog registry: the engine's in the module,
// a standard one in tests. A selection holds it while it reads or changes
// the registry, and releases it while it opens and reads a catalog file.
class registry_mutex {
public:
    virtual void lock() = 0;
    virtual void unlock() = 0;

protected:
    ~registry_mutex() = default;
};

// A standard mutex.
class standard_registry_mutex final : public registry_mutex {
public:
    void lock() override { mutex_.lock(); }
    void unlock() override { mutex_.unlock(); }

private:
    std::mutex mutex_;
};

// For a registry only one thread uses: module start, single-threaded tests.
class unshared_registry final : public registry_mutex {
public:
    void lock() override {}
    void unlock() override {}
};

}  // namespace qz
