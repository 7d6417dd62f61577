/*
 * Runs the start-up steps around the server. It checks the program's own file name and, if that
 * name is wrong, starts a copy under the right one. It checks the server for a version, downloads
 * and starts an upgrade once its signature checks out against the keys trustedUpdateKeys gives for
 * the folder, sends the first requests ahead, and prepares the program's subfolders. Downloads are
 * written with writeFileAtomic and marked executable before they are started.
 */
#include "browser/startup.h"

#include <filesystem>

#include "browser/remote_configuration.h"
#include "browser/update_keys.h"
#include "config/remote_config_protocol.h"
#include "platform/text_util.h"
#include "platform/event_pump.h"
#include "platform/fetch_ahead.h"
#include "platform/fetch_habit.h"
#include "platform/files.h"
#include "platform/page_fetcher.h"
#include "platform/shell.h"

namespace fs = std::filesystem;

namespace tavrix {

namespace {

// A signature file is one line of base64.
constexpr std::size_t kMaxSignatureAnswer = 4096;

// Owner may read, write and run; others read and run.
bool makeExecutable(const std::string& path) {
    // Failures land in ec instead of throwing; false then keeps the callers from starting a file
    // that could not be marked.
    std::error_code ec;
    fs::permissions(path,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                        fs::perms::others_exec,
                    fs::perm_options::replace, ec);
    return !ec;
}

}  // namespace

bool hasProgramName(const std::string& executablePath) {
    // The comparison ignores case, and ".exe" is dropped only when something comes before it, so
    // "Program.EXE" compares as "program".
    std::string name = text::lower(fs::path(executablePath).filename().string());
    if (name.size() > 4 && name.substr(name.size() - 4) == ".exe") name.resize(name.size() - 4);
    return name == kExecutableName;
}

bool executableNameRule(const std::string& executablePath, const std::string& folder, Shell& shell) {
    // Already under the right name: nothing is copied, and false means no new copy was started.
    if (hasProgramName(executablePath)) return false;
    const std::optional<std::string> bytes = files::readFile(executablePath, files::FileKind::Program);
    if (!bytes || bytes->empty()) return false;
    const std::string target = files::programPath(folder, kExecutableName);
    // The program's own bytes go to the right name in folder; true only when that copy was
    // written, marked and started.
    if (!files::writeFileAtomic(target, *bytes).ok() || !makeExecutable(target)) return false;
    return shell.startProgram(target, {}, true);
}

// An answer cut after a dot ("2.") or with an empty part is no version.
bool isVersionText(std::string_view text) {
    // Only digits and dots are accepted: "2.1" passes, ".2" and "2..1" fail because each dot needs
    // a digit right before it, and "2." fails on the last digit check.
    if (text.empty() || text.size() > kMaxVersionText) return false;
    bool digitBefore = false;
    for (char c : text) {
        if (c == '.' && !digitBefore) return false;
        if (c != '.' && (c < '0' || c > '9')) return false;
        digitBefore = c != '.';
    }
    return digitBefore;
}

VersionCheck checkVersion(PageFetcher& fetcher, EventPump& events, const std::string& serverBase,
                          const std::string& folder, const Clock* clock) {
    VersionCheck check;
    // The per-try timeout and the total limit are both kVersionSeconds, and the answer is capped
    // at kMaxVersionAnswer bytes.
    fetcher.setTimeout(kVersionSeconds);
    FetchLimits limits;
    limits.total = std::chrono::seconds(kVersionSeconds);
    limits.maxBytes = kMaxVersionAnswer;
    limits.clock = clock;
    std::string text = text::trim(fetchWithinLimits(fetcher, events, serverBase + kVersionPath, limits).text);
    fetcher.setTimeout(10);  // what the tries left behind; the download uses the window's 10 seconds
    // Line ends around the text count as blanks too.
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    // Trims again because stripping line ends can expose further blanks.
    text = text::trim(text);
    // An empty answer or "XXX" in any case means no offer.
    if (text.empty() || text::equalsNoCase(text, "XXX")) return check;
    const bool deleteDownload = text.front() == 'U' || text.front() == 'u';
    // A leading 'U' or 'u' asks for the old upgrade download to be removed; the rest must still be
    // a version text.
    if (deleteDownload) text.erase(0, 1);
    // Anything but a version text is no new version (and no instruction).
    if (!isVersionText(text)) return check;
    // With the file gone, upgradeNow downloads afresh instead of reusing it.
    if (deleteDownload) files::removeFile(files::programPath(folder, kUpgradeExecutable));
    // Any version other than this build's counts as new, lower ones included.
    if (text != protocol::kVersionText) {
        check.offerUpgrade = true;
        check.newVersion = text;
    }
    return check;
}

void sendStartRequestsAhead(FetchAhead& versionFetcher, FetchAhead& windowFetcher, const std::string& serverBase) {
    // The version request gets the same time and size limits that checkVersion uses.
    versionFetcher.sendAhead(serverBase + kVersionPath, kVersionSeconds, kMaxVersionAnswer);
    sendConfigurationAhead(windowFetcher, serverBase);
}

std::string upgradeLabel(const std::string& newVersion) { return "New version " + newVersion + " is available"; }

UpgradeOutcome upgradeNow(PageFetcher& fetcher, EventPump& events, const std::string& serverBase,
                          const std::string& folder, Shell& shell) {
    const std::string path = files::programPath(folder, kUpgradeExecutable);
    // An upgrade file already on disk is reused without downloading.
    if (!files::exists(path)) {
        std::vector<unsigned char> bytes;
        // Up to three tries, each cancelling a busy fetch and processing events first; the loop
        // stops at the first non-empty reply.
        for (int attempt = 0; attempt < 3 && bytes.empty(); ++attempt) {
            if (fetcher.isBusy()) fetcher.cancel();
            events.processEvents();
            bytes = fetcher.fetchBytes(serverBase + kUpgradePath);
        }
        if (bytes.empty()) return UpgradeOutcome::Failed;
        if (!files::writeFileAtomic(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))
                 .ok())
            return UpgradeOutcome::Failed;
    }
    // The signature must come from a key that did not come from this server.
    FetchLimits limits;
    // The signature reply is capped at kMaxSignatureAnswer bytes.
    limits.maxBytes = kMaxSignatureAnswer;
    const std::string signature = fetchWithinLimits(fetcher, events, serverBase + kUpgradeSignaturePath, limits).text;
    // The signature is checked against the file as read back from disk.
    const std::optional<std::string> written = files::readFile(path, files::FileKind::Program);
    if (!written || !isTrustedSignature(trustedUpdateKeys(folder), *written, signature)) {
        // A file that fails the check is removed, so the next attempt downloads it again.
        files::removeFile(path);
        return UpgradeOutcome::NotVerified;
    }
    if (!makeExecutable(path)) return UpgradeOutcome::Failed;
    return shell.startProgram(path, {}, false) ? UpgradeOutcome::Started : UpgradeOutcome::Failed;
}

std::string waitingForVersion(const std::string& serverBase) { return "Checking for a new version at " + serverBase; }

std::string waitingForConfiguration(const std::string& serverBase) {
    return "Loading the configuration from " + serverBase;
}

void prepareProgramFolders(const std::string& folder) {
    files::removeLeftoverTemporaries(folder);
    // Each subfolder is made if absent and cleared of leftover temporaries, after the main folder
    // itself.
    for (const char* sub : {"HistQT", "Signal", "Image"}) {
        const std::string path = files::programPath(folder, sub);
        files::makeFolder(path);
        files::removeLeftoverTemporaries(path);
    }
}

}  // namespace tavrix
