#pragma once
#include <QSettings>

#include "platform/settings_store.h"

namespace tavrix {

// INI settings of the application "kelvane" ($XDG_CONFIG_HOME/kelvane/kelvane.ini).
class QtSettingsStore final : public SettingsStore {
public:
    QtSettingsStore();
    // An explicit INI file (tests and tools).
    explicit QtSettingsStore(const std::string& iniPath);

    std::string get(const std::string& section, const std::string& key,
                    const std::string& defaultValue) const override;
    void set(const std::string& section, const std::string& key, const std::string& value) override;
    void remove(const std::string& section, const std::string& key) override;
    void sync() { settings_.sync(); }
    void flush() override { settings_.sync(); }
    std::vector<std::string> readNotices() const override { return notices_; }
    // The INI file read.
    std::string fileName() const { return settings_.fileName().toStdString(); }

private:
    std::vector<std::string> notices_;  // filled before the settings are read
    mutable QSettings settings_;
};

}  // namespace tavrix
