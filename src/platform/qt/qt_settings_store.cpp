#include "platform/qt/qt_settings_store.h"

namespace tavrix {

namespace {
QString keyPath(const std::string& section, const std::string& key) {
    return QString::fromStdString(section) + QLatin1Char('/') + QString::fromStdString(key);
}
}  // namespace

QtSettingsStore::QtSettingsStore()
    : settings_(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("kelvane"), QStringLiteral("kelvane")) {}

QtSettingsStore::QtSettingsStore(const std::string& iniPath)
    : settings_(QString::fromStdString(iniPath), QSettings::IniFormat) {}

std::string QtSettingsStore::get(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
    QVariant v = settings_.value(keyPath(section, key));
    if (!v.isValid()) return defaultValue;
    return v.toString().toStdString();
}

void QtSettingsStore::set(const std::string& section, const std::string& key, const std::string& value) {
    settings_.setValue(keyPath(section, key), QString::fromStdString(value));
}

void QtSettingsStore::remove(const std::string& section, const std::string& key) {
    settings_.remove(keyPath(section, key));
}

}  // namespace tavrix
