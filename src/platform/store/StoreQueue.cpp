#include "platform/store/StoreQueue.h"

#include <future>

namespace vellaro {

StoreQueue::StoreQueue() : thread_([this] { run(); }) {}

StoreQueue::~StoreQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void StoreQueue::async(Job job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void StoreQueue::sync(const Job& job) {
    if (isCurrent()) {
        job();
        return;
    }
    std::promise<void> done;
    async([&job, &done] {
        job();
        done.set_value();
    });
    done.get_future().wait();
}

bool StoreQueue::isCurrent() const {
    return std::this_thread::get_id() == thread_.get_id();
}

void StoreQueue::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) {
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

}  // namespace vellaro
