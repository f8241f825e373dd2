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
        if (const bool* b = std::get_if<bool>(&it->second)) {
            value = *b;
        } else {
            wrongType(it, "a bool", "false");
        }
    }
    if (observer_) observer_->onStoreRead(key, StoreValue(std::in_place_type<bool>, value));
    return value;
}

std::int32_t Store::getInt(const std::string& key) {
    std::int32_t value = 0;
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (const std::int32_t* i = std::get_if<std::int32_t>(&it->second)) {
            value = *i;
        } else {
            wrongType(it, "an int", "0");
        }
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

void Store::wrongType(StoreMap::iterator it, const char* wanted, const char* read_as) {
    // Kept in memory it would be saved again and meet the next launch the same
    // way; the file set aside keeps it for anyone who wants it back.
    const std::string key = it->first;
    const char* held = std::holds_alternative<bool>(it->second) ? "a bool" : "an int";
    values_.erase(it);
    std::string outcome = file_ ? file_->setAside(key) : std::string();
    platformLog(LogPriority::Warn, "store", "key \"%s\" holds %s, not %s: read as %s%s%s",
                key.c_str(), held, wanted, read_as, outcome.empty() ? "" : "; ", outcome.c_str());
}

void Store::flush() {
    // The values stay in memory whatever happens, so a failed flush is retried
    // by the next one.
    bool ok = file_ ? file_->save(values_) : true;
    if (observer_) observer_->onStoreFlush(ok);
}

}  // namespace plat
