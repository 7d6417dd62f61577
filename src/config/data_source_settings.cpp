/*
 * Stores and reads back the data source choice. A fixed table pairs each kind with its "Source"
 * text and service preset. Loading reads four values of the "Data" section, falls back to sample
 * prices when a value can't be used, then reads the key file. Saving handles the key file first
 * and only then writes and flushes the settings, so a failed key step returns its message with the
 * settings unchanged.
 */
#include "config/data_source_settings.h"

#include <string_view>

#include "platform/files.h"
#include "platform/text_util.h"

namespace tavrix {

namespace {

constexpr const char* kSourceKey = "Source";
constexpr const char* kTemplateKey = "Template";
constexpr const char* kFolderKey = "Folder";
constexpr const char* kPremiumKey = "Premium";
// What is cut from the ends of a key: blanks and the line ends a paste brings.
constexpr std::string_view kKeyBlanks = " \t\r\n";

}  // namespace

const std::array<DataSourceRow, 6>& dataSourceRows() {
    // Built once. Its first row (Sample) is also the fallback of dataSourceRow for a kind not
    // found.
    static const std::array<DataSourceRow, 6> rows = {{
        {DataSourceKind::Sample, "sample", ""},
        {DataSourceKind::Stooq, "stooq", "stooq"},
        {DataSourceKind::AlphaVantage, "alphavantage", "alphavantage"},
        {DataSourceKind::Tiingo, "tiingo", "tiingo"},
        {DataSourceKind::Custom, "custom", ""},
        {DataSourceKind::Folder, "folder", ""},
    }};
    return rows;
}

const DataSourceRow& dataSourceRow(DataSourceKind kind) {
    for (const auto& row : dataSourceRows())
        if (row.kind == kind) return row;
    return dataSourceRows().front();
}

// Stooq, AlphaVantage and Tiingo have a non-empty preset; Custom is added by name. Sample and
// Folder take no key.
bool takesKey(DataSourceKind kind) { return *dataSourceRow(kind).preset != '\0' || kind == DataSourceKind::Custom; }

std::string dataKeyPath(const std::string& programFolder) { return files::programPath(programFolder, kDataKeyFile); }

std::string readDataKey(const std::string& programFolder) {
    const auto lines = files::readTextLines(dataKeyPath(programFolder), files::FileKind::Keys);
    // A missing or unreadable file, or one with no lines, gives an empty key.
    if (!lines || lines->empty()) return {};
    return text::trim(lines->front());
}

DataSourceChoice loadDataSource(const SettingsStore& settings, const std::string& programFolder) {
    DataSourceChoice choice;
    const std::string source = text::trim(settings.get(kDataSection, kSourceKey, ""));
    for (const auto& row : dataSourceRows())
        if (text::equalsNoCase(source, row.setting)) choice.kind = row.kind;
    choice.urlTemplate = text::trim(settings.get(kDataSection, kTemplateKey, ""));
    choice.folder = text::trim(settings.get(kDataSection, kFolderKey, ""));
    // Only the exact text "1", after trimming, counts as premium.
    choice.premium = text::trim(settings.get(kDataSection, kPremiumKey, "0")) == "1";
    if ((choice.kind == DataSourceKind::Custom && choice.urlTemplate.empty()) ||
        (choice.kind == DataSourceKind::Folder && choice.folder.empty()))
        choice.kind = DataSourceKind::Sample;
    choice.key = readDataKey(programFolder);
    return choice;
}

std::string saveDataSource(SettingsStore& settings, const std::string& programFolder, const DataSourceChoice& choice) {
    // Cuts spaces, tabs, CR and LF from both ends, so a pasted "abc\r\n" is stored as "abc".
    const std::string key = text::trim(choice.key, kKeyBlanks);
    const std::string path = dataKeyPath(programFolder);
    if (key.empty()) {
        // An empty key deletes any existing file. If the removal fails, the function returns
        // before the settings are touched.
        if (files::exists(path) && !files::removeFile(path)) return "Cannot remove " + path;
    } else {
        // Written again even when unchanged: a file others could read becomes private.
        const files::WriteResult written =
            files::writeFileAtomic(path, key + "\n", files::Durability::Durable, kDataKeyMode);
        if (!written) return written.message();
    }
    settings.set(kDataSection, kSourceKey, dataSourceRow(choice.kind).setting);
    settings.set(kDataSection, kTemplateKey, text::trim(choice.urlTemplate));
    settings.set(kDataSection, kFolderKey, text::trim(choice.folder));
    settings.set(kDataSection, kPremiumKey, choice.premium ? "1" : "0");
    // Flushed at once so a process reading the settings file sees the new choice.
    settings.flush();
    return {};
}

}  // namespace tavrix
