#pragma once
// From program start to the normal start: the executable-name rule that makes
// self-update work, the version check against the maker's server, the
// upgrade download and the program folder's sub-folders.
#include <string>

namespace tavrix {

class EventPump;
class PageFetcher;
class Shell;

inline constexpr const char* kExecutableName = "maroth";
inline constexpr const char* kUpgradeExecutable = "maroth2";
inline constexpr const char* kVersionPath = "/download/marothversion.htm";
inline constexpr const char* kUpgradePath = "/download/maroth2";
inline constexpr const char* kUpgradeDigestPath = "/download/maroth2.sha256";
inline constexpr const char* kUpgradeNotVerified =
    "The new version could not be verified against the digest the server publishes, so it was not started. "
    "Tavrix starts as usual.";

// True when the running executable's file name (lower case, without ".exe") is "maroth".
bool hasProgramName(const std::string& executablePath);

// A copy started under another name copies itself to "maroth" in the program
// folder (replacing it), starts that copy minimised and ends: the result is
// true when this instance should end. When the copy or the start fails the
// program carries on under its own name.
bool executableNameRule(const std::string& executablePath, const std::string& folder, Shell& shell);

// The version file: empty or "XXX" offers nothing; a leading "U" deletes
// "maroth2" and is dropped; any other text than the own version offers it.
struct VersionCheck {
    bool offerUpgrade = false;
    std::string newVersion;
};
VersionCheck checkVersion(PageFetcher& fetcher, EventPump& events, const std::string& serverBase,
                          const std::string& folder);

// "New version 2.6.5 is available".
std::string upgradeLabel(const std::string& newVersion);

enum class UpgradeOutcome {
    Started,      // the new executable runs; this instance ends
    Failed,       // download, write or start failed; the normal start goes on
    NotVerified,  // the executable's digest differs from the published one; it was deleted, not started
};

// Downloads "maroth2" unless it is there, checks its SHA-256 against the
// digest the server publishes beside it and only then starts it.
UpgradeOutcome upgradeNow(PageFetcher& fetcher, EventPump& events, const std::string& serverBase,
                          const std::string& folder, Shell& shell);

// "HistQT", "Signal" and "Image" in the program folder, and the temporary
// files that killed writes left in these folders removed.
void prepareProgramFolders(const std::string& folder);

}  // namespace tavrix
