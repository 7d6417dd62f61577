#include "browser/startup.h"

#include <filesystem>

#include "config/remote_config_protocol.h"
#include "platform/sha256.h"
#include "platform/text_util.h"
#include "platform/event_pump.h"
#include "platform/fetch_habit.h"
#include "platform/files.h"
#include "platform/page_fetcher.h"
#include "platform/shell.h"

namespace fs = std::filesystem;

namespace tavrix {

namespace {

// Owner may read, write and run; others read and run.
bool makeExecutable(const std::string& path) {
    std::error_code ec;
    fs::permissions(path,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                        fs::perms::others_exec,
                    fs::perm_options::replace, ec);
    return !ec;
}

bool isDigest(const std::string& text) {
    if (text.size() != 64) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

bool hasProgramName(const std::string& executablePath) {
    std::string name = text::lower(fs::path(executablePath).filename().string());
    if (name.size() > 4 && name.substr(name.size() - 4) == ".exe") name.resize(name.size() - 4);
    return name == kExecutableName;
}

bool executableNameRule(const std::string& executablePath, const std::string& folder, Shell& shell) {
    if (hasProgramName(executablePath)) return false;
    const std::optional<std::string> bytes = files::readFile(executablePath);
    if (!bytes || bytes->empty()) return false;
    const std::string target = files::programPath(folder, kExecutableName);
    if (!files::writeFileAtomic(target, *bytes).ok() || !makeExecutable(target)) return false;
    return shell.startProgram(target, {}, true);
}

VersionCheck checkVersion(PageFetcher& fetcher, EventPump& events, const std::string& serverBase,
                          const std::string& folder) {
    VersionCheck check;
    fetcher.setTimeout(10);
    std::string text = text::trim(fetchWithRetries(fetcher, events, serverBase + kVersionPath, BusyPolicy::WaitUntilIdle).text);
    // Line ends around the text count as blanks too.
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    text = text::trim(text);
    if (text.empty() || text::equalsNoCase(text, "XXX")) return check;
    if (text.front() == 'U' || text.front() == 'u') {
        text.erase(0, 1);
        files::removeFile(files::programPath(folder, kUpgradeExecutable));
    }
    if (text != protocol::kVersionText) {
        check.offerUpgrade = true;
        check.newVersion = text;
    }
    return check;
}

std::string upgradeLabel(const std::string& newVersion) { return "New version " + newVersion + " is available"; }

UpgradeOutcome upgradeNow(PageFetcher& fetcher, EventPump& events, const std::string& serverBase,
                          const std::string& folder, Shell& shell) {
    const std::string path = files::programPath(folder, kUpgradeExecutable);
    if (!files::exists(path)) {
        std::vector<unsigned char> bytes;
        for (int attempt = 0; attempt < 3 && bytes.empty(); ++attempt) {
            if (fetcher.isBusy()) fetcher.cancel();
            events.processEvents();
            bytes = fetcher.fetchBytes(serverBase + kUpgradePath);
        }
        if (bytes.empty()) return UpgradeOutcome::Failed;
        if (!files::writeFileAtomic(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())).ok())
            return UpgradeOutcome::Failed;
    }
    // The digest file holds the hex digest, possibly followed by a blank and a file name.
    std::string published =
        text::lower(text::trim(fetchWithRetries(fetcher, events, serverBase + kUpgradeDigestPath, BusyPolicy::WaitUntilIdle).text));
    published = published.substr(0, published.find_first_of(" \t\r\n"));
    const std::optional<std::string> written = files::readFile(path);
    if (!written || !isDigest(published) || sha256Hex(*written) != published) {
        files::removeFile(path);
        return UpgradeOutcome::NotVerified;
    }
    if (!makeExecutable(path)) return UpgradeOutcome::Failed;
    return shell.startProgram(path, {}, false) ? UpgradeOutcome::Started : UpgradeOutcome::Failed;
}

void prepareProgramFolders(const std::string& folder) {
    files::removeLeftoverTemporaries(folder);
    for (const char* sub : {"HistQT", "Signal", "Image"}) {
        const std::string path = files::programPath(folder, sub);
        files::makeFolder(path);
        files::removeLeftoverTemporaries(path);
    }
}

}  // namespace tavrix
