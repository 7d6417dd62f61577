#pragma once
#include <string>
#include <vector>

namespace tavrix {

// Per-user key/value store: application "kelvane", one section per group.
// Values are text; a missing key reads as the caller's default.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::string get(const std::string& section, const std::string& key,
                            const std::string& defaultValue = {}) const = 0;
    virtual void set(const std::string& section, const std::string& key, const std::string& value) = 0;
    virtual void remove(const std::string& section, const std::string& key) = 0;
    // What the user should be told once about the store's own file: lines of
    // a damaged file that were skipped while reading, and where the file as it
    // was is kept. None by default.
    virtual std::vector<std::string> readNotices() const { return {}; }
    // Puts what was set into the store's file now, for another program that
    // reads it (the local data service). Nothing to do for a store in memory.
    virtual void flush() {}
};

}  // namespace tavrix
