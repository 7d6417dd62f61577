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

// Before Qt reads the file: when it holds lines Qt's reader would drop or
// misread, the file as it was is kept beside it and the file is rewritten
// without them, so that reading (and every later write) loses only those lines.
std::vector<std::string> checkBeforeReading(const std::string& path) {
    const std::optional<std::string> bytes = files::readFile(path);
    if (!bytes) return {};
    const IniCheck check = checkIniText(*bytes, path);
    if (check.report.clean()) return {};
    bool kept = false;
    std::string notice = keepUnreadable(check.report, std::time(nullptr), &kept);
    if (kept) {
        const files::WriteResult written = files::writeFileAtomic(path, check.checked, files::Durability::Durable);
        if (!written) notice += " " + written.message() + ".";
    }
    return {notice};
}

}  // namespace

QtSettingsStore::QtSettingsStore()
    : notices_(checkBeforeReading(userIniPath())),
      settings_(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("kelvane"), QStringLiteral("kelvane")) {}

QtSettingsStore::QtSettingsStore(const std::string& iniPath)
    : notices_(checkBeforeReading(iniPath)), settings_(QString::fromStdString(iniPath), QSettings::IniFormat) {}

std::string QtSettingsStore::get(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
    QVariant v = settings_.value(keyPath(section, key));
    if (!v.isValid()) return defaultValue;
    // A value written by hand with commas and without quotes reads as a list;
    // the program stores text, so the list is the text it was.
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(QLatin1Char(',')).toStdString();
    return v.toString().toStdString();
}

void QtSettingsStore::set(const std::string& section, const std::string& key, const std::string& value) {
    settings_.setValue(keyPath(section, key), QString::fromStdString(value));
}

void QtSettingsStore::remove(const std::string& section, const std::string& key) {
    settings_.remove(keyPath(section, key));
}

}  // namespace tavrix
