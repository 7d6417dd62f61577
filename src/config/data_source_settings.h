#pragma once
// Where the local data service takes its daily prices, as the user chose it in
// Setup › Data: the settings section "Data" (Source, Template, Folder,
// Premium) and the API key in the file "datakey" of the program folder, which
// only the user can read. The desktop program writes the choice; the data
// service started with --user-settings reads it.
#include <array>
#include <string>

#include "platform/settings_store.h"

namespace tavrix {

enum class DataSourceKind { Sample, Stooq, AlphaVantage, Tiingo, Custom, Folder };

// One row per kind: its value of "Source" and the data service's preset of it.
struct DataSourceRow {
    DataSourceKind kind;
    const char* setting;  // "stooq"
    const char* preset;   // the service's --upstream preset; "" for none
};
const std::array<DataSourceRow, 6>& dataSourceRows();
const DataSourceRow& dataSourceRow(DataSourceKind kind);

// The kinds that take an API key: the presets and a custom address.
bool takesKey(DataSourceKind kind);

struct DataSourceChoice {
    DataSourceKind kind = DataSourceKind::Sample;
    std::string urlTemplate;  // the custom address template
    std::string folder;       // the folder of the user's SYMBOL.csv files
    bool premium = false;     // the key is a paid one
    std::string key;          // the API key; kept in its own file, never in the settings

    bool operator==(const DataSourceChoice&) const = default;
};

inline constexpr const char* kDataSection = "Data";
inline constexpr const char* kDataKeyFile = "datakey";
inline constexpr unsigned kDataKeyMode = 0600;

// The key file of a program folder.
std::string dataKeyPath(const std::string& programFolder);

// The saved choice. A value that cannot be used (an unknown source, a custom
// source without its address, a folder source without its folder) reads as
// sample prices; a missing key file as no key.
DataSourceChoice loadDataSource(const SettingsStore& settings, const std::string& programFolder);

// The key of the key file: its first line without blanks; "" when there is none.
std::string readDataKey(const std::string& programFolder);

// Saves the choice into the settings (put into their file at once, for the
// data service) and the key into the key file, written atomically and
// readable by the user alone from its creation on; an empty key removes the
// file. Returns what went wrong, empty on success.
std::string saveDataSource(SettingsStore& settings, const std::string& programFolder, const DataSourceChoice& choice);

}  // namespace tavrix
