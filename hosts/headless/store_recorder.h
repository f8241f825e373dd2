// Records the game's store reads, writes and flushes, for tests and the trace.
#pragma once

#include <string>
#include <vector>

#include "hosts/headless/trace_writer.h"
#include "platform/store.h"

namespace hog {

struct StoreCall {
    double t = 0;
    std::string op;  // "read", "write", "flush"
    std::string key;
    plat::StoreValue value;
};

class StoreRecorder : public plat::StoreObserver {
public:
    explicit StoreRecorder(TraceWriter& trace) : trace_(trace) {}

    std::vector<StoreCall> calls;

    void onStoreRead(const std::string& key, const plat::StoreValue& value) override;
    void onStoreWrite(const std::string& key, const plat::StoreValue& value) override;
    void onStoreFlush(bool ok) override;

private:
    TraceWriter& trace_;
};

}  // namespace hog
