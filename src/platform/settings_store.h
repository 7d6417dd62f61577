#pragma once
#include <string>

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
};

}  // namespace tavrix
