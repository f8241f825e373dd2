/*
 * Loads pictures on a few threads fed from one queue. A submitted job is shared by the caller and
 * the queue; a worker pops it, loads with no lock held, stores the image, then marks it done,
 * which wakes take. The pool's mutex guards the queue and the stop flag, while each job's own
 * mutex guards its result.
 */
#include "platform/decode_pool.h"

#include <algorithm>

namespace plat {

bool DecodeJob::take(Image& out) {
    std::unique_lock lock(mutex);
    finished.wait(lock, [this] { return is_done; });
    // The image says why when it failed.
    out = std::move(image);
    const bool was_ok = ok;
    // is_done stays set, so a second take returns false at once instead of waiting.
    ok = false;  // taken once
    return was_ok;
}

bool DecodeJob::done() const {
    std::lock_guard lock(mutex);
    return is_done;
}

DecodePool::DecodePool(unsigned threads) {
    if (threads == 0) {
        const unsigned cpus = std::thread::hardware_concurrency();
        // hardware_concurrency may return 0 for unknown: 0 or 1 gives one thread, 4 gives three,
        // 16 gives four.
        threads = std::clamp(cpus > 1 ? cpus - 1 : 1u, 1u, 4u);
    }
    workers_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
}

DecodePool::~DecodePool() {
    std::deque<std::shared_ptr<DecodeJob>> left;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        left.swap(queue_);
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
    // Nobody should be waiting now, but a waiter must not hang.
    for (auto& job : left) finish(*job, false);
}

std::shared_ptr<DecodeJob> DecodePool::submit(ImageSource& source, const std::string& name) {
    auto job = std::make_shared<DecodeJob>();
    job->name = name;
    job->source = &source;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(job);
    }
    wake_.notify_one();
    return job;
}

void DecodePool::finish(DecodeJob& job, bool ok) {
    {
        std::lock_guard lock(job.mutex);
        job.ok = ok;
        job.is_done = true;
    }
    job.finished.notify_all();
}

void DecodePool::work() {
    for (;;) {
        std::shared_ptr<DecodeJob> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Tested before the queue, so jobs still queued at shutdown are left for the
            // destructor to finish as failed.
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        // Given up by the game before it started (its picture left the cache).
        if (job.use_count() == 1) continue;
        Image image;
        const bool ok = job->source->load(job->name, image);
        {
            std::lock_guard lock(job->mutex);
            job->image = std::move(image);
        }
        finish(*job, ok);
    }
}

}  // namespace plat
