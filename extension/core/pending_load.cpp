/*
 * Passes the outcome of one load to the threads waiting for it: finish() stores it under the
 * mutex, and wait() sleeps until then and copies it out.
 */
#include "pending_load.h"

#include <new>

namespace qz {

void pending_load::finish(bool loaded, const log_messages& messages) noexcept {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        done_ = true;
        loaded_ = loaded;
        try {
            messages_ = messages;
        } catch (const std::bad_alloc&) {
            // Waiters then fail without the reasons.
        }
    }
    finished_.notify_all();
}

bool pending_load::wait(log_messages& messages) {
    std::unique_lock<std::mutex> guard(mutex_);
    // The predicate lets a late caller through at once and ignores spurious wakeups.
    finished_.wait(guard, [this] { return done_; });
    messages.insert(messages.end(), messages_.begin(), messages_.end());
    return loaded_;
}

}  // namespace qz
