// The key-value store of saved progress: Booleans and integers by key. Writes
// stay in memory until `flush`, which hands the whole map to the backing file
// (if any) atomically.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace plat {

using StoreValue = std::variant<bool, std::int32_t>;
using StoreMap = std::map<std::string, StoreValue>;

// Where a store's map lives between runs. `load` gives what could be read
// (logging one line about damage); `save` makes the new map durable or
// leaves the previous file whole, logging one line on failure.
class StoreFile {
public:
    virtual ~StoreFile() = default;
    virtual StoreMap load() = 0;
    virtual bool save(const StoreMap& map) = 0;
    // `key` was read as the other type, which only damage explains: keeps the
    // file as it is aside and leaves the key out of it; says what became of
    // the file, for the caller's log line.
    virtual std::string setAside(const std::string& /*key*/) { return {}; }
};

class StoreObserver {
public:
    virtual ~StoreObserver() = default;
    virtual void onStoreRead(const std::string& key, const StoreValue& value) = 0;
    virtual void onStoreWrite(const std::string& key, const StoreValue& value) = 0;
    virtual void onStoreFlush(bool ok) = 0;
};

class Store {
public:
    // Without a file the store lives in memory only.
    explicit Store(std::unique_ptr<StoreFile> file = nullptr);
    ~Store();

    // A missing key reads as false or 0. So does a key of the other type,
    // taken as damage: one warning, the file kept aside, the key dropped.
    bool getBool(const std::string& key);
    std::int32_t getInt(const std::string& key);
    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, std::int32_t value);
    void flush();

    const StoreMap& values() const { return values_; }
    void setObserver(StoreObserver* o) { observer_ = o; }

private:
    void wrongType(StoreMap::iterator it, const char* wanted, const char* read_as);

    std::unique_ptr<StoreFile> file_;
    StoreMap values_;
    StoreObserver* observer_ = nullptr;
};

}  // namespace plat
