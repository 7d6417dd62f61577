/*
 * Reads, writes and reorganises the tree of Internet shortcut files under the program's Favorites
 * folder. favoriteFolders walks the tree breadth-first, and favoriteMenuLines turns that walk into
 * link menu lines by reading each ".URL" file's address. Paths typed as "Finance\Stocks" go
 * through relativeParts, which rejects "." and "..". itemPath also refuses the root itself, so
 * rename, move and delete act only on entries inside it. Each change returns a readable problem
 * text, or empty on success.
 */
#include "browser/favorites.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <system_error>

#include "platform/files.h"
#include "platform/text_util.h"

namespace tavrix {

namespace fs = std::filesystem;

namespace {

constexpr const char* kUrlMark = ";{|};";

bool hiddenName(const std::string& name) { return !name.empty() && name.front() == '.'; }

// "Finance\Stocks" to "Finance/Stocks"; nullopt-like empty result when a
// part is empty, "." or "..".
bool relativeParts(std::string_view relative, std::vector<std::string>& parts) {
    // Backslashes become slashes and empty parts are skipped, so "\Finance\\Stocks" gives Finance
    // and Stocks. A single "." or ".." rejects the whole path. Parts are appended to the caller's
    // vector.
    std::string path = text::replaceAll(relative, "\\", "/");
    for (std::string& part : text::split(path, '/')) {
        if (part.empty()) continue;
        if (part == "." || part == "..") return false;
        parts.push_back(std::move(part));
    }
    return true;
}

std::string itemPath(const std::string& root, std::string_view relative) {
    std::vector<std::string> parts;
    // An empty part list also rejects a path naming the root itself, unlike favoriteFolderPath.
    if (!relativeParts(relative, parts) || parts.empty()) return {};
    fs::path p(root);
    for (const std::string& part : parts) p /= part;
    return p.string();
}

}  // namespace

std::string favoritesFolder(const std::string& programFolder) {
    const std::string path = files::programPath(programFolder, kFavoritesFolderName);
    std::error_code ec;
    // With the error_code form, a folder that cannot be created is not reported here.
    fs::create_directories(path, ec);
    return path.back() == '/' ? path : path + "/";
}

std::string shortcutUrlOf(std::string_view iniText) {
    bool inSection = false;
    for (const std::string& raw : files::splitLinesAnyEnd(iniText)) {
        const std::string line = text::trim(raw);
        // A section header switches reading on only for InternetShortcut, in any case, and off for
        // any other section. Lines before the first header are ignored.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            inSection =
                text::equalsNoCase(text::trim(std::string_view(line).substr(1, line.size() - 2)), "InternetShortcut");
            continue;
        }
        if (!inSection) continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos || !text::equalsNoCase(text::trim(line.substr(0, eq)), "URL")) continue;
        std::string url = text::trim(line.substr(eq + 1));
        if (url.size() > kShortcutUrlLimit) url.resize(kShortcutUrlLimit);
        return url;
    }
    return {};
}

std::string readShortcutUrl(const std::string& path, std::string* problem) {
    const files::ReadResult read = files::readBounded(path, files::FileKind::Favorite);
    // The problem is set only on a failed read; a readable file without a URL leaves it untouched.
    if (!read.ok() && problem) *problem = read.message();
    return read.ok() ? shortcutUrlOf(*read.bytes) : std::string();
}

std::string shortcutText(std::string_view url) { return "[InternetShortcut]\r\nURL=" + std::string(url) + "\r\n"; }

bool isShortcutFile(std::string_view fileName) {
    // A name shorter than four characters cannot hold an extension, and the check keeps the substr
    // below in range.
    if (fileName.size() < 4) return false;
    const std::string_view ext = fileName.substr(fileName.size() - 4);
    return text::equalsNoCase(ext, ".URL") || text::equalsNoCase(ext, ".LNK");
}

std::vector<FavoriteFolder> favoriteFolders(const std::string& root) {
    std::vector<FavoriteFolder> result;
    std::deque<std::pair<fs::path, std::string>> queue{{fs::path(root), std::string()}};
    while (!queue.empty()) {
        auto [folder, relative] = queue.front();
        queue.pop_front();
        std::error_code ec;
        fs::directory_iterator it(folder, ec);
        // A folder that cannot be listed is dropped, with its whole subtree and without an entry.
        if (ec) continue;
        FavoriteFolder entry{relative, {}};
        std::vector<std::string> subfolders;
        for (const fs::directory_entry& item : it) {
            const std::string name = item.path().filename().string();
            // Symbolic links are tested before is_directory, which follows them. Linked folders
            // are never walked and linked files are never listed.
            if (item.is_symlink(ec)) continue;
            // Hidden names are skipped only for folders; a hidden file is still listed.
            if (item.is_directory(ec)) {
                if (!hiddenName(name)) subfolders.push_back(name);
            } else if (item.is_regular_file(ec)) {
                entry.files.push_back(name);
            }
        }
        std::sort(entry.files.begin(), entry.files.end());
        // Subfolders are queued after sorting, so each level is visited in byte order, where upper
        // case comes before lower case.
        std::sort(subfolders.begin(), subfolders.end());
        for (const std::string& name : subfolders)
            queue.emplace_back(folder / name, relative.empty() ? name : relative + "\\" + name);
        result.push_back(std::move(entry));
    }
    return result;
}

std::vector<std::string> favoriteMenuLines(const std::string& root, std::vector<std::string>* problems) {
    std::vector<std::string> lines;
    for (const FavoriteFolder& folder : favoriteFolders(root)) {
        // A folder with any file gets a header line, even when none of its files is a shortcut.
        if (folder.files.empty()) continue;
        lines.push_back("-" + (folder.relative.empty() ? std::string("\\") : folder.relative));
        const std::string path = folder.relative.empty() ? root : itemPath(root, folder.relative);
        for (const std::string& file : folder.files) {
            if (!isShortcutFile(file)) continue;
            // Only ".URL" files are read. A ".LNK" line carries an empty URL and gives no problem.
            const bool internet = text::equalsNoCase(file.substr(file.size() - 4), ".URL");
            std::string problem;
            const std::string url =
                internet ? readShortcutUrl((fs::path(path) / file).string(), &problem) : std::string();
            if (!problem.empty() && problems) problems->push_back(std::move(problem));
            lines.push_back("--" + file.substr(0, file.size() - 4) + kUrlMark + url);
        }
    }
    return lines;
}

std::string favoriteNameProblem(std::string_view name) {
    // The checks run on the trimmed name, the form the callers later use.
    const std::string trimmed = text::trim(name);
    if (trimmed.empty()) return "Please type a name";
    if (trimmed == "." || trimmed == "..") return "The name \"" + trimmed + "\" cannot be used";
    for (const char c : trimmed) {
        if (c == '/' || c == '\\') return "A name cannot contain \"/\" or \"\\\"";
        if (static_cast<unsigned char>(c) < 0x20) return "A name cannot contain control characters";
    }
    return {};
}

std::string favoriteFolderPath(const std::string& root, std::string_view relative) {
    std::vector<std::string> parts;
    if (!relativeParts(relative, parts)) return {};
    fs::path p(root);
    for (const std::string& part : parts) p /= part;
    return p.string();
}

std::string addFavorite(const std::string& root, std::string_view relativeFolder, std::string_view name,
                        std::string_view url) {
    if (std::string problem = favoriteNameProblem(name); !problem.empty()) return problem;
    // shortcutText writes the URL on one line, so a line break would add lines to the shortcut's
    // INI text.
    if (url.find_first_of("\r\n") != std::string_view::npos) return "The address cannot contain a line break";
    // This is the same limit shortcutUrlOf cuts to, so a saved address reads back whole.
    if (url.size() > kShortcutUrlLimit) return "The address is longer than 2047 characters";
    const std::string folder = favoriteFolderPath(root, relativeFolder);
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return "The folder does not exist";
    const std::string path = (fs::path(folder) / (text::trim(name) + ".URL")).string();
    if (!files::writeFileAtomic(path, shortcutText(url))) return "Cannot write " + path;
    return {};
}

std::string newFavoriteFolder(const std::string& root, std::string_view relativeParent, std::string_view name) {
    if (std::string problem = favoriteNameProblem(name); !problem.empty()) return problem;
    const std::string parent = favoriteFolderPath(root, relativeParent);
    std::error_code ec;
    if (parent.empty() || !fs::is_directory(parent, ec)) return "The folder does not exist";
    const fs::path path = fs::path(parent) / text::trim(name);
    // This check gives an existing file or folder its own message before create_directory is
    // tried.
    if (fs::exists(path, ec)) return "\"" + text::trim(name) + "\" already exists";
    if (!fs::create_directory(path, ec)) return "Cannot create " + path.string();
    return {};
}

std::string renameFavorite(const std::string& root, std::string_view relativeItem, std::string_view newName) {
    if (std::string problem = favoriteNameProblem(newName); !problem.empty()) return problem;
    const std::string from = itemPath(root, relativeItem);
    std::error_code ec;
    if (from.empty() || !fs::exists(from, ec)) return "The item does not exist";
    std::string name = text::trim(newName);
    // A shortcut keeps its extension.
    const std::string oldName = fs::path(from).filename().string();
    // Renaming "Acme.url" to "Acme Corp" gives "Acme Corp.url", with the old extension's case. A
    // new name that already ends in ".URL" or ".LNK" is taken as typed.
    if (!fs::is_directory(from, ec) && isShortcutFile(oldName) && !isShortcutFile(name))
        name += oldName.substr(oldName.size() - 4);
    const fs::path to = fs::path(from).parent_path() / name;
    // The existence check keeps rename from replacing another entry of the same name.
    if (fs::exists(to, ec)) return "\"" + name + "\" already exists";
    fs::rename(from, to, ec);
    return ec ? "Cannot rename: " + ec.message() : std::string();
}

std::string moveFavorite(const std::string& root, std::string_view relativeItem, std::string_view relativeFolder) {
    const std::string from = itemPath(root, relativeItem);
    const std::string folder = favoriteFolderPath(root, relativeFolder);
    std::error_code ec;
    if (from.empty() || !fs::exists(from, ec)) return "The item does not exist";
    if (folder.empty() || !fs::is_directory(folder, ec)) return "The folder does not exist";
    const fs::path source = fs::weakly_canonical(from, ec);
    const fs::path target = fs::weakly_canonical(folder, ec);
    // A folder cannot go into itself or one of its own subfolders.
    const std::string s = source.string() + "/";
    const std::string t = target.string() + "/";
    // The trailing "/" on both paths stops a sibling such as "Fin" from counting as a prefix of
    // "Finance".
    if (t.compare(0, s.size(), s) == 0) return "A folder cannot be moved into itself";
    const fs::path to = target / source.filename();
    // Moving an item into the folder it already sits in succeeds with nothing done.
    if (to == source) return {};
    if (fs::exists(to, ec)) return "\"" + source.filename().string() + "\" already exists there";
    fs::rename(source, to, ec);
    return ec ? "Cannot move: " + ec.message() : std::string();
}

std::string deleteFavorite(const std::string& root, std::string_view relativeItem) {
    const std::string path = itemPath(root, relativeItem);
    std::error_code ec;
    if (path.empty() || !fs::exists(path, ec)) return "The item does not exist";
    // remove_all deletes a folder with everything in it. itemPath's refusal of an empty path keeps
    // the root itself from being deleted.
    fs::remove_all(path, ec);
    return ec ? "Cannot delete: " + ec.message() : std::string();
}

std::vector<std::string> favoriteFolderNames(const std::string& root) {
    std::vector<std::string> names;
    // The order is the same as favoriteFolders: empty folders are included, and the root comes
    // first as "".
    for (const FavoriteFolder& folder : favoriteFolders(root)) names.push_back(folder.relative);
    return names;
}

}  // namespace tavrix
