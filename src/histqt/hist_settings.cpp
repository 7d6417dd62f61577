/*
 * Reads and writes the HistQT section through SettingsStore. Output position i uses "<i>fheader"
 * for its item, stored as the enum number, and "<i>theader" for its header text. A number that
 * fails to parse or lies outside its range reads as the HistLayout default.
 */
#include "histqt/hist_settings.h"

#include "platform/files.h"
#include "platform/text_util.h"

namespace tavrix {

namespace {

// Returns fallback both for text that is no whole number and for one outside low to high: a period
// of "5" reads as 0.
int numberOr(const std::string& text, int fallback, int low, int high) {
    long v = 0;
    if (!text::parseWholeNumber(text, v) || v < low || v > high) return fallback;
    return static_cast<int>(v);
}

std::string fieldKey(int i) { return std::to_string(i) + "fheader"; }
std::string headerKey(int i) { return std::to_string(i) + "theader"; }

}  // namespace

std::string defaultHistFolder(const std::string& programFolder) {
    return files::programPath(programFolder, "HistQT\\");
}

HistSettings loadHistSettings(const SettingsStore& s, const std::string& programFolder) {
    HistSettings v;
    const HistLayout defaults;
    v.period = numberOr(s.get(kHistQtSection, "period", "0"), 0, 0, 2);
    v.layout.includeHeader = numberOr(s.get(kHistQtSection, "header", "1"), 1, 0, 1) == 1;
    for (int i = 0; i < kOutputPositions; ++i) {
        const auto p = static_cast<std::size_t>(i);
        const int fallback = static_cast<int>(defaults.fields[p]);
        // The item must lie within 0 to kFieldItemCount - 1, Date to Finish; header texts are
        // taken as stored, untrimmed.
        v.layout.fields[p] = static_cast<FieldItem>(
            numberOr(s.get(kHistQtSection, fieldKey(i), std::to_string(fallback)), fallback, 0, kFieldItemCount - 1));
        v.layout.headers[p] = s.get(kHistQtSection, headerKey(i), defaults.headers[p]);
    }
    v.layout.dateFormat = text::trim(s.get(kHistQtSection, "dateformat", defaults.dateFormat));
    v.layout.extension = text::trim(s.get(kHistQtSection, "fileextension", defaults.extension));
    v.fileLocation = text::trim(s.get(kHistQtSection, "filelocation", defaultHistFolder(programFolder)));
    return v;
}

void saveHistSettings(SettingsStore& s, const HistSettings& v) {
    s.set(kHistQtSection, "period", std::to_string(v.period));
    // Written as "1" or "0", matching the 0 to 1 range the load checks.
    s.set(kHistQtSection, "header", v.layout.includeHeader ? "1" : "0");
    for (int i = 0; i < kOutputPositions; ++i) {
        const auto p = static_cast<std::size_t>(i);
        s.set(kHistQtSection, fieldKey(i), std::to_string(static_cast<int>(v.layout.fields[p])));
        s.set(kHistQtSection, headerKey(i), v.layout.headers[p]);
    }
    s.set(kHistQtSection, "dateformat", text::trim(v.layout.dateFormat));
    s.set(kHistQtSection, "fileextension", text::trim(v.layout.extension));
    s.set(kHistQtSection, "filelocation", text::trim(v.fileLocation));
}

}  // namespace tavrix
