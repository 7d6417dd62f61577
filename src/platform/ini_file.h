#pragma once
// The program's settings file read without Qt, for the programs that have no
// Qt in them (the local data service): the INI text as Qt's settings store
// writes it. Section and key names are %-encoded; a value may hold double
// quotes, backslash escapes (\t, \", \\, \x20AC, ...), "@@" for a leading "@"
// and commas between the items of a list. A list reads as its items joined by
// "," — what the program's own store returns for it.
#include <map>
#include <string>
#include <string_view>

#include "platform/settings_store.h"

namespace tavrix {

// Where the program keeps its settings: $XDG_CONFIG_HOME/kelvane/kelvane.ini,
// else ~/.config/kelvane/kelvane.ini.
std::string userSettingsFile();

// Every value of an INI text by its key path "Section/Key" (keys of the
// section [General] without a section). A later line of a key wins.
std::map<std::string, std::string> parseIniText(std::string_view text);

// The values of an INI file as they were when it was read. A missing or
// unreadable file reads as empty; set() and remove() change this copy only.
class IniFileSettings final : public SettingsStore {
public:
    explicit IniFileSettings(const std::string& path);

    std::string get(const std::string& section, const std::string& key,
                    const std::string& defaultValue = {}) const override;
    void set(const std::string& section, const std::string& key, const std::string& value) override;
    void remove(const std::string& section, const std::string& key) override;

private:
    std::map<std::string, std::string> values_;
};

}  // namespace tavrix
