#pragma once
// From program start to the normal start: the executable-name rule that makes
// self-update work, the version check against the maker's server, the
// upgrade download and the program folder's sub-folders.
#include <cstddef>
#include <string>
#include <string_view>

namespace tavrix {

class Clock;
class EventPump;
class FetchAhead;
class PageFetcher;
class Shell;

inline constexpr const char* kExecutableName = "maroth";
inline constexpr const char* kUpgradeExecutable = "maroth2";
inline constexpr const char* kVersionPath = "/download/marothversion.htm";
inline constexpr const char* kUpgradePath = "/download/maroth2";
inline constexpr const char* kUpgradeSignaturePath = "/download/maroth2.sig";
inline constexpr const char* kUpgradeNotVerified =
    "The new version could not be verified: it is not signed by a key Tavrix trusts, so it was deleted and "
    "not started. Tavrix starts as usual.";
// Answers of the version check longer than this are refused unread.
inline constexpr std::size_t kMaxVersionAnswer = 64 * 1024;
// All tries of the version check together take at most this long.
inline constexpr int kVersionSeconds = 10;
// A version text: digits and dots, at most this long.
inline constexpr std::size_t kMaxVersionText = 32;

// True when the running executable's file name (lower case, without ".exe") is "maroth".
bool hasProgramName(const std::string& executablePath);

// A copy started under another name copies itself to "maroth" in the program
// folder (replacing it), starts that copy minimised and ends: the result is
// true when this instance should end. When the copy or the start fails the
// program carries on under its own name.
bool executableNameRule(const std::string& executablePath, const std::string& folder, Shell& shell);

// Numbers joined by single dots ("2.6.4"), at most 32 characters.
bool isVersionText(std::string_view text);

// The version file: empty or "XXX" offers nothing; a leading "U" deletes
// "maroth2" and is dropped; any other version text than the own version
// offers it. Text that is no version text offers nothing. All tries together
// take at most 10 seconds; an answer over 64 KB is refused unread.
struct VersionCheck {
    bool offerUpgrade = false;
    std::string newVersion;
};
VersionCheck checkVersion(PageFetcher& fetcher, EventPump& events, const std::string& serverBase,
                          const std::string& folder, const Clock* clock = nullptr);

// The start's requests sent together, before the splash is drawn: the version
// file on the fetcher of the version check and the upgrade, the configuration
// on the main window's (the system library list follows as soon as the
// configuration's reply asks for it). The version check and the window's load
// take their answers, so neither waits for the other's request.
void sendStartRequestsAhead(FetchAhead& versionFetcher, FetchAhead& windowFetcher, const std::string& serverBase);

// "New version 2.6.5 is available".
std::string upgradeLabel(const std::string& newVersion);

enum class UpgradeOutcome {
    Started,      // the new executable runs; this instance ends
    Failed,       // download, write or start failed; the normal start goes on
    NotVerified,  // no valid signature by a trusted key; the file was deleted, not started
};

// Downloads "maroth2" unless it is there, checks the detached signature the
// server publishes beside it ("/download/maroth2.sig") against the trusted
// keys and only then starts it.
UpgradeOutcome upgradeNow(PageFetcher& fetcher, EventPump& events, const std::string& serverBase,
                          const std::string& folder, Shell& shell);

// What the splash says the start waits for: the version check, then the configuration.
std::string waitingForVersion(const std::string& serverBase);
std::string waitingForConfiguration(const std::string& serverBase);

// "HistQT", "Signal" and "Image" in the program folder, and the temporary
// files that killed writes left in these folders removed.
void prepareProgramFolders(const std::string& folder);

}  // namespace tavrix
