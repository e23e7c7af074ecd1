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

// The registry's mutex held: taken for as long as the object lives. A
// function that takes a registry_lock& runs with the mutex held, and may
// release it for what takes long (opening and reading a file, waiting for
// another selection's load) through registry_unlocked; what it read of the
// registry before may have changed when it returns.
class registry_lock {
public:
    explicit registry_lock(registry_mutex& mutex) : mutex_(mutex) { mutex_.lock(); }
    ~registry_lock() { mutex_.unlock(); }
    registry_lock(const registry_lock&) = delete;
    registry_lock& operator=(const registry_lock&) = delete;

private:
    friend class registry_unlocked;
    registry_mutex& mutex_;
};

// A held registry_lock released for this object's lifetime, taken again
// when it goes, whatever ends its scope.
class registry_unlocked {
public:
    explicit registry_unlocked(registry_lock& held) : mutex_(held.mutex_) { mutex_.unlock(); }
    ~registry_unlocked() { mutex_.lock(); }
    registry_unlocked(const registry_unlocked&) = delete;
    registry_unlocked& operator=(const registry_unlocked&) = delete;

private:
    registry_mutex& mutex_;
};

// For a registry only one thread uses: module start, single-threaded tests.
class unshared_registry final : public registry_mutex {
public:
    void lock() override {}
    void unlock() override {}
};

}  // namespace qz
