#include "platform/qt/qt_settings_store.h"

#include <QStandardPaths>

#include "platform/files.h"
#include "platform/ini_check.h"

namespace tavrix {

namespace {

QString keyPath(const std::string& section, const std::string& key) {
    return QString::fromStdString(section) + QLatin1Char('/') + QString::fromStdString(key);
}

// Where QSettings keeps the user's INI file of organisation and application "kelvane".
std::string userIniPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString() +
           "/kelvane/kelvane.ini";
}

struct CheckedFile {
    std::vector<std::string> notices;
    bool refused = false;  // not to be read nor written
};

// Before Qt reads the file: when it holds lines Qt's reader would drop or
// misread, the file as it was is kept beside it and the file is rewritten
// without them, so that reading (and every later write) loses only those lines.
// A file that cannot be read within the settings' limit is refused.
CheckedFile checkBeforeReading(const std::string& path) {
    const files::ReadResult read = files::readBounded(path, files::FileKind::Settings);
    if (read.missing) return {};
    if (!read.ok()) return {{read.message() + ". Settings changed in this run are not saved."}, true};
    const IniCheck check = checkIniText(*read.bytes, path);
    if (check.report.clean()) return {};
    bool kept = false;
    std::string notice = keepUnreadable(check.report, std::time(nullptr), &kept);
    if (kept) {
        const files::WriteResult written = files::writeFileAtomic(path, check.checked, files::Durability::Durable);
        if (!written) notice += " " + written.message() + ".";
    }
    return {{notice}, false};
}

}  // namespace

void QtSettingsStore::start(const std::function<std::unique_ptr<QSettings>()>& open) {
    CheckedFile checked = checkBeforeReading(path_);
    notices_ = std::move(checked.notices);
    if (!checked.refused) settings_ = open();
}

QtSettingsStore::QtSettingsStore() : path_(userIniPath()) {
    start([] {
        return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("kelvane"),
                                           QStringLiteral("kelvane"));
    });
}

QtSettingsStore::QtSettingsStore(const std::string& iniPath) : path_(iniPath) {
    start([&] { return std::make_unique<QSettings>(QString::fromStdString(iniPath), QSettings::IniFormat); });
}

std::string QtSettingsStore::get(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
    if (!settings_) {
        const auto it = unsaved_.find(section + "/" + key);
        return it == unsaved_.end() ? defaultValue : it->second;
    }
    QVariant v = settings_->value(keyPath(section, key));
    if (!v.isValid()) return defaultValue;
    // A value written by hand with commas and without quotes reads as a list;
    // the program stores text, so the list is the text it was.
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(QLatin1Char(',')).toStdString();
    return v.toString().toStdString();
}

void QtSettingsStore::set(const std::string& section, const std::string& key, const std::string& value) {
    if (!settings_) {
        unsaved_[section + "/" + key] = value;
        return;
    }
    settings_->setValue(keyPath(section, key), QString::fromStdString(value));
}

void QtSettingsStore::remove(const std::string& section, const std::string& key) {
    if (!settings_) {
        unsaved_.erase(section + "/" + key);
        return;
    }
    settings_->remove(keyPath(section, key));
}

}  // namespace tavrix
