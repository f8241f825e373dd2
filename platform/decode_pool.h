// Pictures decoded on worker threads. The game's thread asks for a picture the
// moment a sprite names it and takes the pixels when it first draws it; only
// the decoding itself runs on the workers, so nothing else needs a lock.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/assets.h"

namespace plat {

// One decode in flight or done. Only the pool's workers and `take` touch it.
class DecodeJob {
public:
    // Waits until decoded, then moves the image out; false when the file
    // could not be decoded (its `error` says why) or the pool closed first.
    bool take(Image& out);
    bool done() const;

private:
    friend class DecodePool;
    std::string name;
    ImageSource* source = nullptr;
    mutable std::mutex mutex;
    std::condition_variable finished;
    bool is_done = false;
    bool ok = false;
    Image image;
};

class DecodePool {
public:
    // `threads` 0: one fewer than the processors, at least one and at most four.
    explicit DecodePool(unsigned threads = 0);
    ~DecodePool();
    DecodePool(const DecodePool&) = delete;
    DecodePool& operator=(const DecodePool&) = delete;

    // `source` must decode on any thread and outlive the pool.
    std::shared_ptr<DecodeJob> submit(ImageSource& source, const std::string& name);
    std::size_t threads() const { return workers_.size(); }

private:
    void work();
    static void finish(DecodeJob& job, bool ok);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<DecodeJob>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace plat
