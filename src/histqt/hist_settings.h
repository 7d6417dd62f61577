#pragma once
// The download choices kept in the settings section "HistQT": read when the
// window opens, written when it closes. The command line reads them too.
#include <string>

#include "histqt/hist_layout.h"
#include "platform/settings_store.h"

namespace tavrix {

inline constexpr const char* kHistQtSection = "HistQT";

struct HistSettings {
    int period = 0;  // 0 Daily, 1 Weekly, 2 Monthly
    HistLayout layout;
    std::string fileLocation;  // ends in "/"
};

// The default output folder: the program folder's "HistQT/".
std::string defaultHistFolder(const std::string& programFolder);

// Missing keys read as the defaults; `programFolder` gives the default location.
HistSettings loadHistSettings(const SettingsStore& settings, const std::string& programFolder);
void saveHistSettings(SettingsStore& settings, const HistSettings& values);

}  // namespace tavrix
