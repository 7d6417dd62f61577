#pragma once
// The message page "TEMQ.htm": progress and error messages shown in a browser pane.
#include <string>
#include <string_view>
#include <vector>

#include "platform/browser_pane.h"
#include "platform/event_pump.h"
#include "platform/files.h"

namespace tavrix {

inline constexpr const char* kMessagePage = "TEMQ.htm";
// How long a message page may take to show before the caller goes on.
inline constexpr int kMessageWaitMs = 3000;

// The three lines of the page around an HTML message fragment (written as it is).
std::vector<std::string> messagePageLines(std::string_view text);

// Writes "TEMQ.htm" in the folder, shows it in the pane, gives the focus to the
// current tab's pane (when given) and lets pending events run. When the page
// cannot be written the pane is left as it is and the result says why.
[[nodiscard]] files::WriteResult displayMSG(BrowserPane& pane, std::string_view text, const std::string& programFolder,
                                            EventPump& events, BrowserPane* focusPane = nullptr);

}  // namespace tavrix
