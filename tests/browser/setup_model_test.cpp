// The Setup dialog's logic over the link tables and the "Favorite" settings.
#include "browser/setup_model.h"
#include "browser/page_tree.h"

#include <gtest/gtest.h>

#include "fakes.h"
#include "temp_folder.h"

namespace tavrix {
namespace {

// The server base handed to the tables, the pages and the model; the MiscPage expectations are
// computed from it through defaultHomePage and defaultMarketPages rather than written out.
constexpr const char* kServer = "http://srv";

// Each hook reads a fixture member at call time, so a test steers the model by setting location,
// systemChoice or picked before the call, and checks what it did through pickerCalls, mainCaptions
// and the scripted dialogs.
class SetupModelTest : public ::testing::Test {
protected:
    SetupModelTest() {
        links.setDefaultTabTitles();
        links.setDefaultLinkLibrary();
        links.setDefaultQuickLinks();
        // Read before the model is built because the model is handed pages and keeps writing into
        // it, as the check on pages.home in MiscPage shows.
        pages = readFavoritePages(settings, kServer);
        SetupHooks hooks;
        hooks.currentLocation = [this] { return location; };
        hooks.chooseSystemLink = [this] { return systemChoice; };
        hooks.pickLink = [this](const std::string& url, const std::string& caption, bool image) {
            pickerCalls.push_back(url + "|" + caption + "|" + (image ? "1" : "0"));
            return picked;
        };
        // Records the tab number glued to the caption, so tab 1 with "Q && A" becomes "1Q && A".
        hooks.showMainTabCaption = [this](int tab, const std::string& c) {
            mainCaptions.push_back(std::to_string(tab) + c);
        };
        model = std::make_unique<SetupModel>(links, pages, settings, dialogs, kServer, hooks);
    }

    // Members are built in declaration order, so folder must stay above links, whose initializer
    // uses folder.path().
    test::TempFolder folder;
    LinkTables links{folder.path(), kServer};
    FavoritePages pages;
    test::MemorySettingsStore settings;
    test::ScriptedDialogs dialogs;
    std::string location, systemChoice;
    PickedLink picked;
    std::vector<std::string> pickerCalls, mainCaptions;
    std::unique_ptr<SetupModel> model;
};

// The group column is cut or padded to 18 characters and followed by " - ": "A Group Longer Than
// Eighteen" becomes "A Group Longer Tha". Doubled ampersands are shown single.
TEST(SetupListLine, GroupColumnAndNumbers) {
    struct Case {
        int number;
        LinkEntry entry;
        std::string line;
    };
    // clang-format off
    const Case cases[] = {
        {0, {"CHART", "BigCharts", "0||", "u"}, "00:CHART              - BigCharts"},
        {6, {"Quote && News", "Y&&Co", "0||", "u"}, "06:Quote & News       - Y&Co"},
        {42, {"A Group Longer Than Eighteen", "N", "0||", "u"}, "42:A Group Longer Tha - N"},
        {99, {}, "99:                   - "},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The number is read back from the line it produced, so the two functions must stay in
        // step.
        EXPECT_EQ(setupListLine(c.number, c.entry), c.line);
        EXPECT_EQ(listLineNumber(c.line), c.number);
    }
    // A line that is empty or does not start with digits yields -1.
    EXPECT_EQ(listLineNumber(""), -1);
    EXPECT_EQ(listLineNumber("x1:"), -1);
}

TEST_F(SetupModelTest, AmpersandsAndLongGroupsInTheEditors) {
    LinkEditors e = model->selectLink(60);
    EXPECT_EQ(e.name, "");
    // Spaces around the name and the URL are trimmed, and a single "&" is doubled when stored. The
    // prefix goes into the middle field of the attributes, giving "0|$|".
    e.name = " R&D ";
    e.group = "Tools & Toys For The Long Run";
    e.url = " http://x/?s=MSFT ";
    e.prefix = "$";
    // An empty string means the edit was accepted.
    ASSERT_EQ(model->applyEdit(60, e), "");
    EXPECT_EQ(links.library[60], (LinkEntry{"Tools && Toys For The Long Run", "R&&D", "0|$|", "http://x/?s=MSFT"}));
    // The list shows the stored group cut to 18 characters and with its ampersands undoubled.
    EXPECT_EQ(model->linkLines()[60], "60:Tools & Toys For T - R&D");
    const auto groups = model->groupChoices();
    EXPECT_NE(std::find(groups.begin(), groups.end(), "Tools & Toys For The Long Run"), groups.end());
    EXPECT_NE(std::find(groups.begin(), groups.end(), "Quote & News"), groups.end());
    // Choices are given in their shown form, with single ampersands, and sorted.
    EXPECT_TRUE(std::is_sorted(groups.begin(), groups.end()));
    // Read back as shown, attributes split on "|".
    const LinkEditors back = model->selectLink(60);
    EXPECT_EQ(back.name, "R&D");
    EXPECT_EQ(back.group, "Tools & Toys For The Long Run");
    EXPECT_EQ(back.prefix, "$");
    EXPECT_FALSE(back.image);
    EXPECT_TRUE(model->selectLink(39).image);
    links.library[61].attributes = "x|p|s";  // a first field that is not a number counts as 0
    EXPECT_FALSE(model->selectLink(61).image);
    // The third attribute field comes back as the suffix.
    EXPECT_EQ(model->selectLink(61).suffix, "s");
}

TEST_F(SetupModelTest, QuickLinkChoicesAndNamelessCells) {
    const auto choices = model->quickLinkChoices();
    // The leading empty choice stands for "no link" in a button cell.
    EXPECT_EQ(choices.front(), "");
    const auto five =
        std::find_if(choices.begin(), choices.end(), [](const std::string& l) { return l.rfind("05:", 0) == 0; });
    ASSERT_NE(five, choices.end());
    // The cell stores the entry number without padding, so "05:" becomes "5". The label is the
    // entry's name, and selected indexes into the choice list.
    const QuickLinkChoice row = model->chooseQuickLink(0, 7, *five);
    EXPECT_EQ(links.quickLinks[0][7], "5");  // no leading zero
    EXPECT_EQ(row.label, "WS-City");
    EXPECT_EQ(choices[static_cast<std::size_t>(row.selected)], *five);
    // Choosing the empty line clears both the label and the cell.
    EXPECT_EQ(model->chooseQuickLink(0, 7, "").label, "");
    EXPECT_EQ(links.quickLinks[0][7], "");

    // Entry 26 (button 1 of tab 0) loses its name: the cell empties when the page shows.
    links.library[26].name.clear();
    links.quickLinks[0][5] = "77";  // an entry that was never named
    // Showing a tab page writes back into links.quickLinks, clearing each cell whose entry has no
    // name. The row for such a cell gets index 0, the empty choice.
    const auto rows = model->showQuickLinkPage(0);
    EXPECT_EQ(rows[0].label, "Yahoo");
    EXPECT_EQ(links.quickLinks[0][0], "27");
    EXPECT_EQ(rows[1].label, "");
    EXPECT_EQ(rows[1].selected, 0);
    EXPECT_EQ(links.quickLinks[0][1], "");
    EXPECT_EQ(links.quickLinks[0][5], "");
    EXPECT_EQ(links.quickLinks[0][2], "28");
}

TEST_F(SetupModelTest, ViewAndCaptions) {
    // An empty cell only raises a message; the picker is never called.
    model->viewQuickLink(0, 7);  // empty cell
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "You must select a link first");
    EXPECT_TRUE(pickerCalls.empty());
    // The main window gets the doubled caption at once, while links.tabTitles changes only when
    // the model is closed.
    model->tabCaptionEdited(1, "Q & A");
    EXPECT_EQ(model->tabCaptions()[1], "Q && A");
    EXPECT_EQ(mainCaptions, std::vector<std::string>{"1Q && A"});
    EXPECT_EQ(links.tabTitles[1], "Quote && News");  // the titles change only on closing
    // The picker's caption joins the undoubled tab caption and the entry name with " -- ", and the
    // image flag is passed as 0.
    model->viewQuickLink(1, 0);
    EXPECT_EQ(pickerCalls, std::vector<std::string>{links.library[8].url + "|Q & A -- Yahoo!|0"});
    model->close();
    EXPECT_EQ(links.tabTitles[1], "Q && A");
    EXPECT_EQ(links.tabTitles[6], "Advanced Charting");
}

TEST_F(SetupModelTest, CopyDeleteAndVerify) {
    // Copy from the browser: only into an empty entry, only a web address.
    EXPECT_FALSE(model->copyUrlFromBrowser(0, model->selectLink(0)));
    EXPECT_EQ(
        dialogs.messages.back().text,
        "You can only Copy URL into empty library item. Please Select an empty item or Delete the current one first");
    location = "about:blank";
    EXPECT_FALSE(model->copyUrlFromBrowser(70, model->selectLink(70)));
    EXPECT_EQ(dialogs.messages.back().text, "Invalid or Empty URL in main windows, cannot Copy URL");
    location = "https://page.example/q?s=MSFT";
    // An empty entry receives the location under the group "MISC", the name "Link-" plus its
    // number, and attributes "0||".
    const auto copied = model->copyUrlFromBrowser(70, model->selectLink(70));
    ASSERT_TRUE(copied);
    EXPECT_EQ(links.library[70], (LinkEntry{"MISC", "Link-70", "0||", location}));

    // From the system library: an empty choice does nothing.
    EXPECT_FALSE(model->copyUrlFromSystemLibrary(71, model->selectLink(71)));
    systemChoice = "http://sys/?s=MSFT";
    ASSERT_TRUE(model->copyUrlFromSystemLibrary(71, model->selectLink(71)));
    EXPECT_EQ(links.library[71], (LinkEntry{"SYSTEM", "Link-71", "0||", systemChoice}));

    // Delete asks; No keeps the entry, Yes empties it.
    const std::size_t messages = dialogs.messages.size();
    // With no answer queued, the question goes unanswered with Yes, so the entry keeps its link.
    EXPECT_FALSE(model->deleteLink(71, model->selectLink(71)));
    EXPECT_EQ(dialogs.questions.back(), "Name: Link-71\rGroup: SYSTEM\rURL: http://sys/?s=MSFT");
    EXPECT_EQ(dialogs.questionTitles.back(), "Delete Following Link from Library ?");
    EXPECT_TRUE(links.library[71].used());
    dialogs.questionAnswers.push_back(true);
    ASSERT_TRUE(model->deleteLink(71, model->selectLink(71)));
    EXPECT_FALSE(links.library[71].used());
    // An emptied entry is left with the attributes "0||".
    EXPECT_EQ(links.library[71].attributes, "0||");
    EXPECT_EQ(dialogs.messages.size(), messages);

    // Define && Verify: the picker's image flag comes back; not saved changes nothing.
    LinkEditors e = model->selectLink(70);
    e.url = " http://img/?s=MSFT ";
    // The URL is trimmed before it reaches the picker. With picked still at its default it is not
    // saved, so the entry is untouched.
    EXPECT_FALSE(model->defineAndVerify(70, e));
    EXPECT_EQ(pickerCalls.back(), "http://img/?s=MSFT|EDIT Link|0");
    // The fields are saved, url and image. A saved pick replaces the URL and sets the first
    // attribute field to "1".
    picked = {true, "http://img/chart.png?s=MSFT", true};
    const auto after = model->defineAndVerify(70, e);
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->image);
    EXPECT_EQ(links.library[70].url, "http://img/chart.png?s=MSFT");
    EXPECT_EQ(links.library[70].attributes, "1||");
}

TEST_F(SetupModelTest, MiscPage) {
    EXPECT_EQ(model->homePageChanged("http://mine/"), "http://mine/");
    EXPECT_EQ(settings.get("Favorite", "Home"), "http://mine/");
    // An emptied home page is replaced at once by the server default, both in the settings and in
    // pages.
    EXPECT_EQ(model->homePageChanged(""), defaultHomePage(kServer));  // emptied: refilled at once
    EXPECT_EQ(settings.get("Favorite", "Home"), defaultHomePage(kServer));
    EXPECT_EQ(pages.home, defaultHomePage(kServer));

    std::array<std::string, 9> boxes = pages.market;
    // The boxes are trimmed before they are stored; box 4 ends up under the key "PG1".
    boxes[4] = "  http://gainers/amex  ";
    model->marketPagesChanged(boxes);
    EXPECT_EQ(settings.get("Favorite", "PG1"), "http://gainers/amex");
    // All nine boxes are written, so the untouched box 0 is stored with its default value.
    EXPECT_EQ(settings.get("Favorite", "VL0"), defaultMarketPages(kServer)[0]);  // all nine stored
    // Restoring writes the defaults back, returns them and reports success with an information
    // icon.
    EXPECT_EQ(model->restoreMarketDefaults(), defaultMarketPages(kServer));
    EXPECT_EQ(settings.get("Favorite", "PG1"), defaultMarketPages(kServer)[4]);
    EXPECT_EQ(dialogs.messages.back().text, "Market Activity URLs Restored Successfully");
    EXPECT_EQ(dialogs.messages.back().icon, MessageIcon::Information);
}

TEST(PageTree, FramesNestAndGroupsAppearWithTheirFirstElement) {
    DomDocument menu;
    menu.url = "http://s/menu";
    menu.title = "Menu";
    menu.bodyTag = "BODY";
    menu.links = {{"http://s/q?s=IBM", "IBM"}};
    DomDocument blank;  // no title: the frame's name; neither: "no title"
    blank.url = "http://s/blank";
    blank.bodyTag = "BODY";
    blank.windowName = "side";
    DomDocument unnamed = blank;
    unnamed.windowName.clear();
    unnamed.images = {{"http://s/i.png", 10, 10}};
    DomDocument top;
    top.url = "http://s/frames";
    top.title = "Frames";
    top.bodyTag = "FRAMESET";
    top.links = {{"http://s/never", "never"}};  // a frame set shows no groups
    top.frames = {menu, blank, unnamed};

    // Node text is "Frame - " plus the title. The tag holds the URL for frames, links and images
    // and is empty for group nodes.
    const PageNode tree = pageTree(top);
    EXPECT_EQ(tree.text, "Frame - Frames");
    EXPECT_EQ(tree.tag, "http://s/frames");
    ASSERT_EQ(tree.children.size(), 3u);
    EXPECT_EQ(tree.children[0].text, "Frame - Menu");
    ASSERT_EQ(tree.children[0].children.size(), 1u);
    EXPECT_EQ(tree.children[0].children[0].text, "Links");
    EXPECT_EQ(tree.children[0].children[0].tag, "");
    EXPECT_EQ(tree.children[0].children[0].children[0].text, "IBM (http://s/q?s=IBM)");
    EXPECT_EQ(tree.children[0].children[0].children[0].tag, "http://s/q?s=IBM");
    EXPECT_EQ(tree.children[1].text, "Frame - side");
    // A frame with no links or images gets no group nodes.
    EXPECT_TRUE(tree.children[1].children.empty());
    EXPECT_EQ(tree.children[2].text, "Frame - no title");
    ASSERT_EQ(tree.children[2].children.size(), 1u);
    EXPECT_EQ(tree.children[2].children[0].text, "Images");
    EXPECT_EQ(tree.children[2].children[0].children[0].tag, "http://s/i.png");
    // The image flag depends only on the caption of the group a node sits under.
    EXPECT_EQ(imageFlagUnder("Images"), 1);
    EXPECT_EQ(imageFlagUnder("Links"), 0);
}

}  // namespace
}  // namespace tavrix
