#pragma once
#include <QSettings>
#include <functional>
#include <map>
#include <memory>

#include "platform/settings_store.h"

namespace tavrix {

// INI settings of the application "kelvane" ($XDG_CONFIG_HOME/kelvane/kelvane.ini).
// A file that is there but cannot be read (a device, a pipe, larger than the
// settings' limit) is left alone: the settings of the run are kept in memory,
// start from the defaults and are not saved, and the read notice says so.
class QtSettingsStore final : public SettingsStore {
public:
    QtSettingsStore();
    // An explicit INI file (tests and tools).
    explicit QtSettingsStore(const std::string& iniPath);

    std::string get(const std::string& section, const std::string& key, const std::string& defaultValue) const override;
    void set(const std::string& section, const std::string& key, const std::string& value) override;
    void remove(const std::string& section, const std::string& key) override;
    void sync() {
        if (settings_) settings_->sync();
    }
    void flush() override { sync(); }
    std::vector<std::string> readNotices() const override { return notices_; }
    // The INI file read.
    std::string fileName() const { return settings_ ? settings_->fileName().toStdString() : path_; }

private:
    // Checks the file, then opens it with `open` unless it was refused.
    void start(const std::function<std::unique_ptr<QSettings>()>& open);

    std::string path_;
    std::vector<std::string> notices_;             // filled before the settings are read
    mutable std::unique_ptr<QSettings> settings_;  // null when the file was refused
    std::map<std::string, std::string> unsaved_;   // "Section/Key" to value, while settings_ is null
};

}  // namespace tavrix
