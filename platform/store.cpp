#include "platform/store.h"

#include <utility>

#include "platform/log.h"
#include "platform/store_file.h"

namespace plat {

namespace {

// A key no file could hold is turned away here, where the caller still has it,
// rather than failing every later flush.
bool keyFits(const std::string& key) {
    if (key.size() <= kStoreMaxKeyBytes) return true;
    platformLog(LogPriority::Warn, "store", "key of %zu bytes not stored (the limit is %zu)",
                key.size(), kStoreMaxKeyBytes);
    return false;
}

}  // namespace

Store::Store(std::unique_ptr<StoreFile> file) : file_(std::move(file)) {
    if (file_) values_ = file_->load();
}

Store::~Store() = default;

bool Store::getBool(const std::string& key) {
    bool value = false;
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (const bool* b = std::get_if<bool>(&it->second)) value = *b;
    }
    if (observer_) observer_->onStoreRead(key, StoreValue(std::in_place_type<bool>, value));
    return value;
}

std::int32_t Store::getInt(const std::string& key) {
    std::int32_t value = 0;
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (const std::int32_t* i = std::get_if<std::int32_t>(&it->second)) value = *i;
    }
    if (observer_) observer_->onStoreRead(key, StoreValue(std::in_place_type<std::int32_t>, value));
    return value;
}

void Store::setBool(const std::string& key, bool value) {
    if (!keyFits(key)) return;
    StoreValue v(std::in_place_type<bool>, value);
    values_[key] = v;
    if (observer_) observer_->onStoreWrite(key, v);
}

void Store::setInt(const std::string& key, std::int32_t value) {
    if (!keyFits(key)) return;
    StoreValue v(std::in_place_type<std::int32_t>, value);
    values_[key] = v;
    if (observer_) observer_->onStoreWrite(key, v);
}

void Store::flush() {
    // The values stay in memory whatever happens, so a failed flush is retried
    // by the next one.
    bool ok = file_ ? file_->save(values_) : true;
    if (observer_) observer_->onStoreFlush(ok);
}

}  // namespace plat
