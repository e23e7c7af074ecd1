#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

#include "log_message.h"

namespace qz {

// A catalog file being read by one selection while the registry is
// unlocked. Other selections of the same name or file wait for it instead
// of reading the file again, then take what it published; when it failed,
// they report what it reported.
class pending_load {
public:
    // Wakes every waiter; `messages` are those of a failure (empty after a
    // success).
    void finish(bool loaded, const log_messages& messages) noexcept;

    // Blocks until finish(); whether the load succeeded, and its failure's
    // messages appended to `messages`.
    bool wait(log_messages& messages);

private:
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    bool loaded_ = false;
    log_messages messages_;
};

using pending_load_ref = std::shared_ptr<pending_load>;

}  // namespace qz
