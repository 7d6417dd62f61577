#pragma once
// The link library (100 numbered URL templates), the quick-link assignment
// (tab x button -> library entry) and the seven tab titles, with their
// built-in defaults and their files "settab.dat", "setsys.dat" and
// "setshow.dat" in the program folder.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "browser/link_entry.h"
#include "platform/files.h"
#include "platform/read_report.h"
#include "watchlists/record_line.h"

namespace tavrix {

class Dialogs;
struct RemoteConfig;

// Stored attributes as read from a file: a plain number gets "||" appended;
// three "|"-separated fields whose first is a number are kept; anything else
// becomes "0||".
std::string normaliseAttributes(std::string_view attributes);

// Why a text cannot be kept in the link files (a double quote or a line
// break, or more than `limit` characters), or empty.
std::string linkTextProblem(std::string_view text, std::size_t limit = records::kMaxTextLength);

class LinkTables {
public:
    // folder: the program folder; serverBase: the maker's server base address.
    LinkTables(std::string folder, std::string serverBase);

    std::array<LinkEntry, kLinkCount> library;
    std::array<std::array<std::string, kQuickLinkButtons>, kTabCount> quickLinks;  // [tab][button]
    std::array<std::string, kTabCount> tabTitles;
    // URLs of entries 95-99 (K95-K99) as received at start-up; empty when not received.
    std::array<std::string, 5> chartLinkUrls;
    // Puts the seven titles on the main window's tabs; called whenever the titles are reset or read.
    std::function<void()> showTabTitles;

    void takeChartLinks(const RemoteConfig& config);

    void setDefaultTabTitles();
    void setDefaultLinkLibrary();
    void setDefaultQuickLinks();

    // Read a file of the program folder over the tables. A record that cannot
    // be read (or holds a text longer than the records' limits) is skipped,
    // noted in the report when one is given, and reading goes on. False when
    // the file could not be opened (the tables are unchanged then).
    bool loadTabTitles(const std::string& fileName, ReadReport* report = nullptr);
    bool loadLinkLibrary(const std::string& fileName, ReadReport* report = nullptr);
    bool loadQuickLinks(const std::string& fileName, ReadReport* report = nullptr);

    // Write "settab.dat", "setsys.dat", "setshow.dat" durably; on failure the
    // earlier file is kept and the result says why.
    files::WriteResult saveTabTitles() const;
    files::WriteResult saveLinkLibrary() const;
    files::WriteResult saveQuickLinks() const;

    // Start-up: the three defaults, then the three files. A file that did not
    // read cleanly is kept beside itself; the returned notices tell the user.
    std::vector<std::string> loadAtStartUp();
    // The three files; the writes that failed (none when all succeeded).
    [[nodiscard]] std::vector<files::WriteResult> saveAll() const;

    // Setup's buttons.
    void saveChangesNow(Dialogs& dialogs) const;  // "Change Saved Successfully"
    void backup(Dialogs& dialogs) const;          // ".dat" -> ".bak", watch.dat too
    bool restoreFromBackup(Dialogs& dialogs);     // true when the user said Yes
    bool restoreDefaults(Dialogs& dialogs);       // true when the user said Yes

    // Edits. A text the files cannot hold is refused: the returned text says
    // why and nothing changes; an empty return means stored.
    std::string setEntry(int number, const LinkEntry& entry);
    // Setup's edit of an entry: name and group as shown (a single "&" is
    // stored doubled), all fields trimmed, attributes built from the image
    // flag, prefix and suffix.
    std::string applyLinkEdit(int number, std::string_view shownName, std::string_view shownGroup, std::string_view url,
                              bool image, std::string_view prefix, std::string_view suffix);
    std::string setQuickLink(int tab, int button, std::string_view cell);
    // A title as shown; stored with "&&".
    void setTabTitle(int tab, std::string_view shownTitle);

    // The stored name of an entry; empty outside 0-99.
    std::string linkName(int number) const;
    // The entry a quick-link cell points to; null when the cell is empty or not a valid entry number.
    const LinkEntry* quickLinkEntry(int tab, int button) const;

    std::string path(std::string_view fileName) const;

private:
    void titlesShown() const {
        if (showTabTitles) showTabTitles();
    }

    std::string folder_;
    std::string serverBase_;
};

}  // namespace tavrix
