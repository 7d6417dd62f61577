// The link menu's description, its pop-up plan, the recent list and what a
// choice does; the favourites folder read and written through the favourites
// helpers.
#include "browser/link_menu.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "browser/favorites.h"
#include "browser/remote_configuration.h"
#include "platform/files.h"
#include "temp_folder.h"

namespace tavrix {
namespace {

namespace fs = std::filesystem;

constexpr const char* kServer = "http://srv";

// A favourites folder: a shortcut at the top, Finance with a subfolder
// Stocks, a folder with only a text file, an empty folder and a hidden one.
class FavoritesFixture : public ::testing::Test {
protected:
    // gtest builds a fresh fixture for each test, so every test starts from this same tree. The
    // writes below go to "Favorites/..." under the temp folder, which is the folder that root
    // names. Paths are appended straight onto root, so root ends with a separator.
    void SetUp() override {
        root = favoritesFolder(folder.path());
        fs::create_directories(root + "Finance/Stocks");
        fs::create_directories(root + "Notes");
        fs::create_directories(root + "Empty");
        fs::create_directories(root + ".hidden");
        // The plain case: CRLF endings and a single [InternetShortcut] section.
        folder.write("Favorites/News.url", "[InternetShortcut]\r\nURL=http://news.example/\r\n");
        // The URL must come from the [InternetShortcut] section and not the [DEFAULT] one before
        // it. The upper-case ".URL" extension must still count as a shortcut.
        folder.write("Favorites/Finance/Quotes.URL",
                     "[DEFAULT]\r\nBASEURL=x\r\n[InternetShortcut]\r\nURL=http://q.example/?s=MSFT\r\n");
        // A .lnk file has no text URL to read, but it is still listed as a link.
        folder.write("Favorites/Finance/Stocks/Desk.lnk", "binary");
        // Lower-case section and key, LF endings and spaces around '=' must still be read, as the
        // expected menu line shows.
        folder.write("Favorites/Finance/Stocks/Screen.url", "[internetshortcut]\nurl = http://screen.example/\n");
        folder.write("Favorites/Notes/readme.txt", "text");
        // Shortcuts inside a hidden folder must not reach the menu.
        folder.write("Favorites/.hidden/Secret.url", "[InternetShortcut]\r\nURL=http://hidden/\r\n");
    }
    test::TempFolder folder;
    std::string root;
};

// Each line is a run of dashes giving its depth, then a caption, then ";{|};" and a URL for links.
// Folders sit at depth 1 and are named by their path from root with backslashes, the top folder as
// "\". Shortcuts sit at depth 2 with their extension dropped. The top folder comes first, then its
// subfolders, then theirs.
TEST_F(FavoritesFixture, MenuLinesFollowFoldersBreadthFirst) {
    const std::vector<std::string> expected = {
        "-\\",
        "--News;{|};http://news.example/",
        "-Finance",
        "--Quotes;{|};http://q.example/?s=MSFT",
        "-Notes",  // only a non-shortcut file: a plain item
        "-Finance\\Stocks",
        "--Desk;{|};",  // .LNK listed without a URL
        "--Screen;{|};http://screen.example/",
    };
    EXPECT_EQ(favoriteMenuLines(root), expected);  // "Empty" and ".hidden" are absent
}

// In Toolbar mode every favourites folder becomes its own main-menu item, after the two favourites
// commands, rather than a submenu of its parent.
TEST_F(FavoritesFixture, NestedFoldersAreSeparateMainMenuItems) {
    LinkMenuSources sources;
    sources.favorites = favoriteMenuLines(root);
    const auto lines = buildMenuDescription(LinkMenuMode::Toolbar, sources);
    const PopupPlan plan = buildPopupPlan(lines);
    // shown indexes plan.menus to give the menu that pops up; it must be non-negative before it is
    // used as an index.
    ASSERT_GE(plan.shown, 0);
    std::vector<std::string> mainCaptions;
    for (const MenuEntry& e : plan.menus[static_cast<std::size_t>(plan.shown)])
        if (!e.separator) mainCaptions.push_back(e.caption);
    const std::vector<std::string> expectedStart = {
        "Add to Favorites ...", "Organize Favorites ...", "\\", "Finance", "Notes", "Finance\\Stocks"};
    ASSERT_GE(mainCaptions.size(), expectedStart.size());
    // Only the first six captions are pinned; whatever the description appends after the
    // favourites is not checked here.
    EXPECT_EQ(std::vector<std::string>(mainCaptions.begin(), mainCaptions.begin() + 6), expectedStart);
    // "Notes" has no submenu; "Finance\Stocks" has its two shortcuts.
    for (const MenuEntry& e : plan.menus[static_cast<std::size_t>(plan.shown)]) {
        if (e.caption == "Notes") {
            // A submenu of -1 means the entry has no submenu: Notes holds no shortcuts, so it is a
            // plain item.
            EXPECT_EQ(e.submenu, -1);
        }
        if (e.caption == "Finance\\Stocks") {
            ASSERT_GE(e.submenu, 0);
            EXPECT_EQ(plan.menus[static_cast<std::size_t>(e.submenu)].size(), 2u);
        }
    }
}

// Each case pairs shortcut text with the URL expected back; an empty string means no URL was
// found.
TEST(FavoriteShortcuts, UrlReading) {
    struct Case {
        const char* text;
        std::string url;
    };
    // clang-format off
    const Case cases[] = {
        {"[InternetShortcut]\r\nURL=http://a/\r\n", "http://a/"},
        {"[Other]\r\nURL=http://wrong/\r\n[InternetShortcut]\r\nIconIndex=1\r\nURL=http://b/\r\n", "http://b/"},
        {"[InternetShortcut]\r\nIconFile=x\r\n", ""},
        {"URL=http://outside/\r\n", ""},
        {"", ""},
        {nullptr, std::string(kShortcutUrlLimit, 'x')},  // cut to 2047
    };
    // clang-format on
    for (const Case& c : cases) {
        // A null text stands for a shortcut whose URL is 3000 characters long; the expected value
        // is that URL cut to kShortcutUrlLimit characters.
        const std::string text = c.text ? c.text : "[InternetShortcut]\r\nURL=" + std::string(3000, 'x') + "\r\n";
        EXPECT_EQ(shortcutUrlOf(text), c.url) << (c.text ? c.text : "long");
    }
}

// addFavorite returns an empty string on success and an error message otherwise. Here the name is
// trimmed of spaces, ".URL" is added, the folder is given with backslashes, and the file body uses
// CRLF.
TEST_F(FavoritesFixture, AddingWritesAShortcutAndRefusesNamesThatLeaveTheFolder) {
    EXPECT_EQ(addFavorite(root, "Finance\\Stocks", "  Chart  ", "http://c/?s=MSFT"), "");
    EXPECT_EQ(folder.read("Favorites/Finance/Stocks/Chart.URL"), "[InternetShortcut]\r\nURL=http://c/?s=MSFT\r\n");
    EXPECT_EQ(readShortcutUrl(root + "Finance/Stocks/Chart.URL"), "http://c/?s=MSFT");

    // Each refused case is either a name or folder that is empty, blank, holds a separator or
    // "..", a folder that does not exist, or a URL carrying a line break that would add a second
    // URL line.
    struct Refused {
        const char* folder;
        const char* name;
        const char* url;
    };
    // clang-format off
    const Refused refused[] = {
        {"", "", "http://x/"},           {"", "   ", "http://x/"},       {"", "../Out", "http://x/"},
        {"", "a/b", "http://x/"},        {"", "a\\b", "http://x/"},      {"", "..", "http://x/"},
        {"..", "Out", "http://x/"},      {"Missing", "X", "http://x/"},  {"", "X", "http://x/\r\nURL=http://y/"},
    };
    // clang-format on
    for (const Refused& r : refused)
        EXPECT_NE(addFavorite(root, r.folder, r.name, r.url), "") << r.folder << "|" << r.name;
    // A refused call must not leave a file behind, whether outside the favourites folder or inside
    // it.
    EXPECT_FALSE(fs::exists(folder.path() + "Out.URL"));
    EXPECT_FALSE(fs::exists(root + "X.URL"));
}

// The steps run in sequence and each one uses what the step before it made: the Bonds folder, then
// the renamed Headlines shortcut.
TEST_F(FavoritesFixture, OrganiseRenameMoveDeleteNewFolder) {
    EXPECT_EQ(newFavoriteFolder(root, "Finance", "Bonds"), "");
    EXPECT_TRUE(fs::is_directory(root + "Finance/Bonds"));
    // Creating a folder that already exists is an error, not a silent success.
    EXPECT_NE(newFavoriteFolder(root, "Finance", "Bonds"), "");  // exists

    EXPECT_EQ(renameFavorite(root, "News.url", "Headlines"), "");  // the extension stays
    EXPECT_TRUE(fs::exists(root + "Headlines.url"));
    // A new name that leaves the folder is refused, just as addFavorite refuses it.
    EXPECT_NE(renameFavorite(root, "Headlines.url", "../x"), "");

    EXPECT_EQ(moveFavorite(root, "Headlines.url", "Finance\\Bonds"), "");
    EXPECT_EQ(readShortcutUrl(root + "Finance/Bonds/Headlines.url"), "http://news.example/");
    // Moving a folder into its own subfolder is refused; the check after it confirms that the tree
    // was left intact.
    EXPECT_NE(moveFavorite(root, "Finance", "Finance\\Stocks"), "");  // into itself
    EXPECT_TRUE(fs::is_directory(root + "Finance/Stocks"));

    EXPECT_EQ(deleteFavorite(root, "Finance\\Bonds\\Headlines.url"), "");
    EXPECT_FALSE(fs::exists(root + "Finance/Bonds/Headlines.url"));
    // Deleting with an empty path or ".." is refused, so the root survives.
    EXPECT_NE(deleteFavorite(root, ""), "");  // never the favourites folder itself
    EXPECT_NE(deleteFavorite(root, ".."), "");
    EXPECT_TRUE(fs::exists(root));
}

// Stores a pointer to tables.library, so tables must outlive the returned sources. It also adds
// the default system library list.
LinkMenuSources librarySources(const LinkTables& tables) {
    LinkMenuSources s;
    s.library = &tables.library;
    s.systemLibrary = defaultSystemLibraryList();
    return s;
}

// In Watchlist mode the first line is the depth-0 head "Watchlist", followed by the three
// watchlist commands and two separators, and then the library items.
TEST(LinkMenuDescription, ModesLibraryAndSystemList) {
    LinkTables tables("/nonexistent/", kServer);
    tables.setDefaultLinkLibrary();
    const auto lines = buildMenuDescription(LinkMenuMode::Watchlist, librarySources(tables));
    const std::vector<std::string> head = {"Watchlist",
                                           "-Add Symbols ...",
                                           "-Add New Watchlist ...",
                                           "-Delete Symbol or Watchlist ...",
                                           "-",
                                           "-",
                                           "-My Link Library Items",
                                           "--CHART"};
    ASSERT_GT(lines.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 8), head);
    // Library links sit at depth 3 under their group, captioned with their two-digit entry number
    // and name.
    EXPECT_EQ(lines[8], "---00 - BigCharts;{|};" + tables.library[0].url);
    // Groups in the order of first use, entries in entry order within a group.
    std::vector<std::string> groups;
    // lineDepth counts the leading dashes, so this collects the first six group headings of the
    // library.
    for (const auto& l : lines)
        if (lineDepth(l) == 2 && groups.size() < 6) groups.push_back(l);
    EXPECT_EQ(groups, (std::vector<std::string>{"--CHART", "--Quote && News", "--Stock Screen", "--Help && Education",
                                                "--Market", "--Advanced Charting"}));
    // The system library section is followed by its placeholder item, a separator and "More Links
    // ...".
    const auto sys = std::find(lines.begin(), lines.end(), "-System Library Items");
    ASSERT_NE(sys, lines.end());
    EXPECT_EQ(*(sys + 1), "--Temporary Offline, Will Be Back Soon");
    EXPECT_EQ(*(sys + 2), "-");
    EXPECT_EQ(*(sys + 3), "-More Links ...");
    // The description ends with the recent heading, which has no entries here because
    // sources.recent is still empty.
    EXPECT_EQ(lines.back(), kRecentHeading);

    // Setup mode has no mode lines and no "More Links ..." command; Marketmap also has no mode
    // lines but keeps one "More Links ..." command.
    const auto setup = buildMenuDescription(LinkMenuMode::Setup, librarySources(tables));
    EXPECT_EQ(setup.front(), "-");  // no mode lines
    EXPECT_EQ(std::count(setup.begin(), setup.end(), "-More Links ..."), 0);
    const auto market = buildMenuDescription(LinkMenuMode::Marketmap, librarySources(tables));
    EXPECT_EQ(market.front(), "-");
    EXPECT_EQ(std::count(market.begin(), market.end(), "-More Links ..."), 1);
}

// The depth-0 head is not an entry. Depth-1 lines form the main menu, "-" is a separator, and any
// line followed by deeper lines gets a submenu, even when it has a URL (B holds C).
TEST(LinkMenuDescription, PopupPlanNestsByDepthAndShowsAmpersandsSingle) {
    const std::vector<std::string> lines = {"Head",     "-A", "--B;{|};u1", "---C;{|};u2",
                                            "--D && E", "-",  "-F",         "--G;{|};u3"};
    const PopupPlan plan = buildPopupPlan(lines);
    ASSERT_EQ(plan.shown, 0);
    const auto& main = plan.menus[0];
    ASSERT_EQ(main.size(), 3u);
    EXPECT_EQ(main[0].caption, "A");
    EXPECT_EQ(main[0].line, 2);
    EXPECT_TRUE(main[1].separator);
    EXPECT_EQ(main[2].caption, "F");
    const auto& a = plan.menus[static_cast<std::size_t>(main[0].submenu)];
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].caption, "B");
    EXPECT_EQ(a[1].caption, "D && E");
    // Captions keep the doubled "&&"; only shownCaption turns it into the single "&" that is
    // displayed.
    EXPECT_EQ(shownCaption(lines[4]), "D & E");
    EXPECT_EQ(plan.menus[static_cast<std::size_t>(a[0].submenu)][0].line, 4);
    EXPECT_EQ(plan.menus[static_cast<std::size_t>(main[2].submenu)][0].caption, "G");
}

// Choosing through a recorder of the actions.
struct Recorder {
    // Each action appends one readable string, so tests can compare the calls in order. The
    // lambdas capture this, so the Recorder must outlive the actions it returns.
    std::vector<std::string> calls;
    LinkMenuActions actions() {
        LinkMenuActions a;
        a.openLink = [this](const std::string& u, const std::string& s) { calls.push_back("open " + u + " " + s); };
        a.runCommand = [this](const std::string& k) { calls.push_back("run " + k); };
        a.addToFavorites = [this] { calls.push_back("add"); };
        a.organizeFavorites = [this] { calls.push_back("organize"); };
        a.navigate = [this](const std::string& u) { calls.push_back("go " + u); };
        return a;
    }
};

// Returns the 1-based id that chooseMenuLine takes, or 0 when the line is absent. For example, the
// first line gets id 1.
int idOf(const std::vector<std::string>& lines, const std::string& line) {
    const auto it = std::find(lines.begin(), lines.end(), line);
    return it == lines.end() ? 0 : static_cast<int>(it - lines.begin()) + 1;
}

// Choosing a library link returns its URL, opens it with the given symbol and records a recent
// label. The label joins the ancestor captions with " - " and appends ";{|};" and the URL.
TEST(LinkMenuChoice, RecentLabelsAndOrder) {
    LinkTables tables("/nonexistent/", kServer);
    tables.setDefaultLinkLibrary();
    LinkMenuSources sources = librarySources(tables);
    Recorder rec;
    const std::string big = "---00 - BigCharts;{|};" + tables.library[0].url;
    const std::string stock = "---01 - StockCharts;{|};" + tables.library[1].url;

    auto lines = buildMenuDescription(LinkMenuMode::Toolbar, sources);
    EXPECT_EQ(
        chooseMenuLine(lines, idOf(lines, big), LinkMenuMode::Toolbar, "IBM", sources.recent, rec.actions(), kServer),
        tables.library[0].url);
    const std::string bigLabel = "My Link Library Items - CHART - 00 - BigCharts;{|};" + tables.library[0].url;
    EXPECT_EQ(sources.recent[0], bigLabel);
    EXPECT_EQ(rec.calls.back(), "open " + tables.library[0].url + " IBM");

    // The description is rebuilt after each choice, because the recent entries it lists have
    // changed.
    lines = buildMenuDescription(LinkMenuMode::Toolbar, sources);
    chooseMenuLine(lines, idOf(lines, stock), LinkMenuMode::Toolbar, "", sources.recent, rec.actions(), kServer);
    lines = buildMenuDescription(LinkMenuMode::Toolbar, sources);
    chooseMenuLine(lines, idOf(lines, big), LinkMenuMode::Toolbar, "", sources.recent, rec.actions(), kServer);
    // Choosing a link already in the list moves it to the top rather than adding a second entry.
    EXPECT_EQ(sources.recent[0], bigLabel);  // the same link twice: one entry, at the top
    EXPECT_EQ(sources.recent[1], "My Link Library Items - CHART - 01 - StockCharts;{|};" + tables.library[1].url);
    // Unused recent slots hold empty strings.
    EXPECT_EQ(sources.recent[2], "");

    // A recent entry chosen opens its URL but does not reorder.
    lines = buildMenuDescription(LinkMenuMode::Toolbar, sources);
    // Recent entries appear in the description as depth-2 lines holding the stored label.
    const int recentStock = idOf(lines, "--" + sources.recent[1]);
    ASSERT_GT(recentStock, 0);
    const RecentItems before = sources.recent;
    EXPECT_EQ(chooseMenuLine(lines, recentStock, LinkMenuMode::Toolbar, "", sources.recent, rec.actions(), kServer),
              tables.library[1].url);
    EXPECT_EQ(rec.calls.back(), "open " + tables.library[1].url + " ");
    EXPECT_EQ(sources.recent, before);

    // Setup mode: the URL comes back, nothing opens, the recent list stays.
    const std::size_t calls = rec.calls.size();
    lines = buildMenuDescription(LinkMenuMode::Setup, sources);
    EXPECT_EQ(
        chooseMenuLine(lines, idOf(lines, stock), LinkMenuMode::Setup, "", sources.recent, rec.actions(), kServer),
        tables.library[1].url);
    EXPECT_EQ(rec.calls.size(), calls);
    EXPECT_EQ(sources.recent, before);
}

// Entries are kept newest first and the earliest ones are pushed out: after twelve calls the front
// is L11 and the back is L1, so L0 has gone.
TEST(LinkMenuChoice, EleventhLabelFallsOff) {
    RecentItems recent;
    for (int i = 0; i < 12; ++i) rememberRecent(recent, "L" + std::to_string(i));
    EXPECT_EQ(recent.front(), "L11");
    EXPECT_EQ(recent.back(), "L1");
}

// A favourite's recent label names its folder, "\" for the top folder, then " - " and the caption
// with its URL.
TEST_F(FavoritesFixture, FavouriteLabelsAndCommands) {
    LinkMenuSources sources;
    sources.favorites = favoriteMenuLines(root);
    sources.systemLibrary = defaultSystemLibraryList();
    const auto lines = buildMenuDescription(LinkMenuMode::Toolbar, sources);
    EXPECT_EQ(recentLabel(lines, idOf(lines, "--News;{|};http://news.example/")), "\\ - News;{|};http://news.example/");
    EXPECT_EQ(recentLabel(lines, idOf(lines, "--Screen;{|};http://screen.example/")),
              "Finance\\Stocks - Screen;{|};http://screen.example/");

    // Each case picks a line in a mode and gives the single action it must call. Command lines
    // return no URL and never touch the recent list.
    struct Case {
        LinkMenuMode mode;
        const char* line;
        const char* call;  // nullptr: nothing happens
    };
    // clang-format off
    const Case cases[] = {
        {LinkMenuMode::Toolbar, "-Add to Favorites ...", "add"},
        {LinkMenuMode::Toolbar, "-Organize Favorites ...", "organize"},
        {LinkMenuMode::Watchlist, "-Add Symbols ...", "run AddSymbol"},
        {LinkMenuMode::Watchlist, "-Add New Watchlist ...", "run AddWatchList"},
        {LinkMenuMode::Watchlist, "-Delete Symbol or Watchlist ...", "run Delete"},
        {LinkMenuMode::Toolbar, "-More Links ...", "go http://srv/morelinks.htm"},
        {LinkMenuMode::Toolbar, "-Report Broken Links", "go http://srv/linkbrok.htm"},
        {LinkMenuMode::Toolbar, "-Suggest New Links", "go http://srv/linksugg.htm"},
        {LinkMenuMode::Toolbar, "--Temporary Offline, Will Be Back Soon", nullptr},
        {LinkMenuMode::Toolbar, "-Notes", nullptr},
        {LinkMenuMode::Toolbar, "-System Library Items", nullptr},
    };
    // clang-format on
    for (const Case& c : cases) {
        Recorder rec;
        RecentItems recent;
        const auto modeLines = buildMenuDescription(c.mode, sources);
        const int id = idOf(modeLines, c.line);
        // The line must exist in that mode's description, or the choice would test nothing.
        ASSERT_GT(id, 0) << c.line;
        EXPECT_EQ(chooseMenuLine(modeLines, id, c.mode, "", recent, rec.actions(), kServer), "") << c.line;
        const std::vector<std::string> expected =
            c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{};
        EXPECT_EQ(rec.calls, expected) << c.line;
        EXPECT_EQ(recent, RecentItems{});
    }
    // Outside the lines, or dismissed: nothing.
    Recorder rec;
    RecentItems recent;
    // An id of 0, a negative id, or an id past the last line, as for a dismissed menu, must return
    // nothing and call no action.
    for (int id : {0, -1, static_cast<int>(lines.size()) + 1})
        EXPECT_EQ(chooseMenuLine(lines, id, LinkMenuMode::Toolbar, "", recent, rec.actions(), kServer), "");
    EXPECT_TRUE(rec.calls.empty());
}

}  // namespace
}  // namespace tavrix
