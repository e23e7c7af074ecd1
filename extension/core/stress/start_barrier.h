#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

// Holds every thread until all of them have arrived, then lets them go at
// once; reusable round after round.
class start_barrier {
public:
    explicit start_barrier(size_t parties) : parties_(parties) {}

    void arrive_and_wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        size_t generation = generation_;
        if (++waiting_ == parties_) {
            waiting_ = 0;
            ++generation_;
            released_.notify_all();
            return;
        }
        released_.wait(lock, [&] { return generation != generation_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    size_t parties_;
    size_t waiting_ = 0;
    size_t generation_ = 0;
};

