#pragma once
// The user's favourites: the folder "Favorites" in the program folder with
// its subfolders, holding Internet shortcut files (".URL", an INI text with
// section "InternetShortcut" and key "URL") and ".LNK" files listed without a
// URL. Reading for the link menu, writing and organising for the favourites
// dialogs.
#include <string>
#include <string_view>
#include <vector>

namespace tavrix {

inline constexpr const char* kFavoritesFolderName = "Favorites";
inline constexpr std::size_t kShortcutUrlLimit = 2047;

// The favourites folder of a program folder, created when missing; ends in "/".
std::string favoritesFolder(const std::string& programFolder);

// The value of key "URL" in section "InternetShortcut" (section and key in any
// case), cut to 2047 characters; empty when absent or unreadable.
std::string shortcutUrlOf(std::string_view iniText);
// The same of a shortcut file; a file that cannot be read (larger than a
// shortcut's limit, gone) gives an empty URL and, when `problem` is given,
// sets it to "PATH: REASON".
std::string readShortcutUrl(const std::string& path, std::string* problem = nullptr);
// The text of an Internet shortcut to url, lines ended by CR LF.
std::string shortcutText(std::string_view url);

// True when a file name ends in ".URL" or ".LNK" in any case.
bool isShortcutFile(std::string_view fileName);

// A folder of the favourites with its files in name order.
struct FavoriteFolder {
    std::string relative;            // "" for the favourites folder itself, else "Finance\Stocks"
    std::vector<std::string> files;  // every file's name, shortcuts or not
};

// The favourites folder first, then its subfolders breadth-first, each level
// in name order. Hidden folders (name starting with ".") and links are skipped.
std::vector<FavoriteFolder> favoriteFolders(const std::string& root);

// The link menu lines of the favourites: for each folder with at least one
// file, "-" + its relative path ("-\" for the folder itself), then for each
// shortcut file "--" + its name without the extension + ";{|};" + its URL.
// A shortcut that cannot be read is listed without a URL and, when `problems`
// is given, named there with the reason.
std::vector<std::string> favoriteMenuLines(const std::string& root, std::vector<std::string>* problems = nullptr);

// Why a name typed for a favourite or a folder cannot be used (empty, a path
// separator, "." or "..", a control character), or empty when it can.
std::string favoriteNameProblem(std::string_view name);
// A relative folder as shown ("Finance\Stocks") to a path under root; empty
// when it would leave root.
std::string favoriteFolderPath(const std::string& root, std::string_view relative);

// Writes name + ".URL" into the relative folder, atomically. Returns the
// problem, or empty when written.
std::string addFavorite(const std::string& root, std::string_view relativeFolder, std::string_view name,
                        std::string_view url);
// The organise operations; each returns the problem or empty when done.
std::string newFavoriteFolder(const std::string& root, std::string_view relativeParent, std::string_view name);
std::string renameFavorite(const std::string& root, std::string_view relativeItem, std::string_view newName);
std::string moveFavorite(const std::string& root, std::string_view relativeItem, std::string_view relativeFolder);
std::string deleteFavorite(const std::string& root, std::string_view relativeItem);

// Every folder's relative path as shown, the favourites folder as "".
std::vector<std::string> favoriteFolderNames(const std::string& root);

}  // namespace tavrix
