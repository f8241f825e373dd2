/*
 * Notes each store read, write and flush as a timed record and as a trace event.
 */
#include "hosts/headless/store_recorder.h"

#include <cstdint>

namespace hog {

namespace {

Json storeValueJson(const plat::StoreValue& v) {
    if (std::holds_alternative<bool>(v)) return std::get<bool>(v);
    // Whatever is not a bool must be a 32-bit integer, or std::get throws.
    return std::get<std::int32_t>(v);
}

}  // namespace

void StoreRecorder::onStoreRead(const std::string& key, const plat::StoreValue& value) {
    calls.push_back({trace_.now(), "read", key, value});
    trace_.emit({{"ev", "store"}, {"op", "read"}, {"key", key}, {"value", storeValueJson(value)}});
}

void StoreRecorder::onStoreWrite(const std::string& key, const plat::StoreValue& value) {
    calls.push_back({trace_.now(), "write", key, value});
    trace_.emit({{"ev", "store"}, {"op", "write"}, {"key", key}, {"value", storeValueJson(value)}});
}

void StoreRecorder::onStoreFlush(bool ok) {
    // A flush has no key, and its record carries the outcome as the value: a failed flush holds
    // false.
    calls.push_back({trace_.now(), "flush", "", ok});
    trace_.emit({{"ev", "store"}, {"op", "flush"}, {"ok", ok}});
}

}  // namespace hog
