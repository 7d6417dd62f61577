// The watchlist operations dialog driven through its widgets.
#include "watchlists/ui/frm_mng_watch.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <filesystem>
#include <memory>

#include "fakes.h"
#include "qt_dialog_support.h"
#include "temp_folder.h"

namespace tavrix {
namespace {

using test::choose;
using Texts = std::vector<std::string>;

// Texts of an item's direct children, in order.
Texts childTexts(const TreeItem* item) {
    Texts out;
    for (const TreeItem* c : item->children) out.push_back(c->text);
    return out;
}

// Every entry of a combo box, in order.
QStringList items(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

// abc.wch holds two lines, "A B" and "C", giving the symbols A B C. The tree holds an index list
// (MMM AXP), the user group Tech (B C D) and an empty scan list Breakouts. The dialog reads files
// from the fixture folder.
class MngWatchDialogTest : public ::testing::Test {
protected:
    // One QApplication for the whole suite, made before any widget.
    static void SetUpTestSuite() { test::ensureApplication(); }

    void SetUp() override {
        folder.write("abc.wch", "A B\r\nC\r\n");
        addSystemRoots(tree);
        TreeItem* dow = tree.addChild(tree.findRoot(kIndexRoot), "Dow Jones (DJI)", kKindSubgroup);
        for (const char* s : {"MMM", "AXP"}) tree.addChild(dow, s, kKindSymbol);
        tech = tree.addRoot("Tech", kKindGroup);
        for (const char* s : {"B", "C", "D"}) tree.addChild(tech, s, kKindSymbol);
        scan = tree.addChild(tree.findRoot(kScanRoot), "Breakouts", listKind(12));
    }

    // Each call replaces any earlier dialog, destroying it. QDialog::open shows the dialog
    // window-modal and returns at once, and waiting for exposure lets later clicks and keys reach
    // the widgets.
    frmMngWatch& open() {
        dialog = std::make_unique<frmMngWatch>(tree, dialogs, folder.path());
        dialog->open();  // modal, without blocking the test
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return *dialog;
    }

    // Output text exactly as the box holds it.
    std::string output() const { return dialog->txtOutputSymbols->toPlainText().toStdString(); }

    test::TempFolder folder;
    test::ScriptedDialogs dialogs;
    WatchTree tree;
    TreeItem* tech = nullptr;
    TreeItem* scan = nullptr;
    std::unique_ptr<frmMngWatch> dialog;
};

// Entries take prefixes by source: "@File@--" for files, "@Index@-" for index lists, "@Scan@--"
// for scan lists, and none for user groups. The save target box Combo3 leaves out index lists. No
// box starts with a choice, so output starts empty.
TEST_F(MngWatchDialogTest, OpensWithTheListsFromFilesAndTree) {
    frmMngWatch& d = open();
    EXPECT_EQ(d.windowTitle(), "WatchList and File operations ( and, or, not )");
    bool heading = false;
    // The heading is found by text among all labels, whatever its place in the layout.
    for (const QLabel* l : d.findChildren<QLabel*>()) heading = heading || l->text() == "Watchlist and File Operations";
    EXPECT_TRUE(heading);
    EXPECT_EQ(d.optAnd->text(), "AND");
    EXPECT_EQ(d.optOr->text(), "OR");
    EXPECT_EQ(d.optNot->text(), "NOT");
    EXPECT_TRUE(d.optAnd->isChecked());
    EXPECT_EQ(d.cmdSaveWatchList->text(), "Save Output Symbols to WatchList");
    EXPECT_EQ(d.cmdSaveFile->text(), "Save Output Symbols to New File");
    EXPECT_EQ(d.cmdClose->text(), "Close");

    const QStringList inputs = {"@File@--abc", "@Index@-Dow Jones (DJI)", "Tech", "@Scan@--Breakouts"};
    EXPECT_EQ(items(d.Combo1), inputs);
    EXPECT_EQ(items(d.Combo2), inputs);
    EXPECT_EQ(items(d.Combo3), QStringList({"@File@--abc", "Tech", "@Scan@--Breakouts"}));
    for (QComboBox* box : {d.Combo1, d.Combo2, d.Combo3}) EXPECT_EQ(box->currentIndex(), -1);
    EXPECT_EQ(output(), "");
    EXPECT_EQ(d.txtFileName->text(), "");
}

// With abc = A B C and Tech = B C D: AND gives B C, OR gives A B C D, and NOT (first without
// second) gives A. Each change of operator or input recomputes. The Dow list (MMM AXP) shares
// nothing with abc, so AND is empty.
TEST_F(MngWatchDialogTest, AndOrNotOfTwoInputs) {
    frmMngWatch& d = open();
    choose(d.Combo1, "@File@--abc");
    EXPECT_EQ(output(), "A B C");  // one input: its symbols
    choose(d.Combo2, "Tech");
    EXPECT_EQ(output(), "B C");
    QTest::mouseClick(d.optOr, Qt::LeftButton);
    EXPECT_EQ(output(), "A B C D");
    QTest::mouseClick(d.optNot, Qt::LeftButton);
    EXPECT_EQ(output(), "A");
    QTest::mouseClick(d.optAnd, Qt::LeftButton);
    EXPECT_EQ(output(), "B C");
    choose(d.Combo2, "@Index@-Dow Jones (DJI)");
    EXPECT_EQ(output(), "");
}

// Saving A into Tech, which is also input two, must refresh input two. AND of A B C with A is then
// A, and OR is A B C. The saved list is selected and expanded in the tree.
TEST_F(MngWatchDialogTest, SavingIntoTheWatchlistThatIsInputTwoUpdatesInputTwo) {
    frmMngWatch& d = open();
    choose(d.Combo1, "@File@--abc");
    choose(d.Combo2, "Tech");
    QTest::mouseClick(d.optNot, Qt::LeftButton);
    ASSERT_EQ(output(), "A");
    choose(d.Combo3, "Tech");
    QTest::mouseClick(d.cmdSaveWatchList, Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Watchlist saved successfully");
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(childTexts(tech), Texts{"A"});
    EXPECT_EQ(tree.selected(), tech);
    EXPECT_TRUE(tech->expanded);

    // The next operation works on the saved list: A B C and A.
    QTest::mouseClick(d.optAnd, Qt::LeftButton);
    EXPECT_EQ(output(), "A");
    QTest::mouseClick(d.optOr, Qt::LeftButton);
    EXPECT_EQ(output(), "A B C");
}

// The box's text is replaced by typing, Return starts a new line, and a double blank separates
// msft and intc. The scan list gets three upper-case items. After that save the box shows the
// symbols in lower case on one line with single blanks.
TEST_F(MngWatchDialogTest, SavingAnEditedOutputIntoAFileAndAScanList) {
    frmMngWatch& d = open();
    choose(d.Combo1, "Tech");
    d.txtOutputSymbols->setFocus();
    d.txtOutputSymbols->selectAll();
    QTest::keyClicks(d.txtOutputSymbols, "ibm");
    QTest::keyClick(d.txtOutputSymbols, Qt::Key_Return);
    QTest::keyClicks(d.txtOutputSymbols, "msft  intc");

    choose(d.Combo3, "@Scan@--Breakouts");
    QTest::mouseClick(d.cmdSaveWatchList, Qt::LeftButton);
    EXPECT_EQ(childTexts(scan), (Texts{"IBM", "MSFT", "INTC"}));
    EXPECT_EQ(output(), "ibm msft intc");  // the box shows its lines on one line

    choose(d.Combo3, "@File@--abc");
    // Writing to a file keeps the box's letter case and replaces the file's content with one
    // CRLF-ended line.
    QTest::mouseClick(d.cmdSaveWatchList, Qt::LeftButton);
    EXPECT_EQ(folder.read("abc.wch"), "ibm msft intc\r\n");
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].text, "Watchlist saved successfully");
}

TEST_F(MngWatchDialogTest, SavingToANewFile) {
    frmMngWatch& d = open();
    choose(d.Combo1, "Tech");
    // Empty and blank-only names get the warning, and the folder still holds just abc.wch.
    for (const char* name : {"", "   "}) {
        SCOPED_TRACE(std::string("name '") + name + "'");
        dialogs.messages.clear();
        d.txtFileName->setText(name);
        QTest::mouseClick(d.cmdSaveFile, Qt::LeftButton);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, "Please enter a file name");
        EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
    }

    dialogs.messages.clear();
    d.txtFileName->clear();
    // The surrounding blanks are trimmed, so the file becomes picks.wch with Tech's symbols.
    QTest::keyClicks(d.txtFileName, " picks ");
    QTest::mouseClick(d.cmdSaveFile, Qt::LeftButton);
    EXPECT_EQ(folder.read("picks.wch"), "B C D\r\n");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "File saved sucessfully");
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Information);
}

// With no target chosen in Combo3, saving warns and leaves Tech unchanged.
TEST_F(MngWatchDialogTest, SavingWithoutATarget) {
    frmMngWatch& d = open();
    choose(d.Combo1, "Tech");
    QTest::mouseClick(d.cmdSaveWatchList, Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Please select a watchlist");
    EXPECT_EQ(childTexts(tech), (Texts{"B", "C", "D"}));
}

// A fresh dialog each pass. Close and Escape must both hide it with the Rejected result.
TEST_F(MngWatchDialogTest, CloseAndEscapeEndTheDialog) {
    for (bool escape : {false, true}) {
        frmMngWatch& d = open();
        if (escape) QTest::keyClick(&d, Qt::Key_Escape);
        else QTest::mouseClick(d.cmdClose, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible()) << escape;
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
}

}  // namespace
}  // namespace tavrix

namespace tavrix {
namespace {

// A newcomer's tree: 28 index lists before the user's own list. Every list is
// in view when a drop-down opens, and an input without symbols says so.
TEST_F(MngWatchDialogTest, ManyIndexListsHideNothingAndEmptyInputsSaySo) {
    TreeItem* indexRoot = tree.findRoot(kIndexRoot);
    for (int i = 0; i < 27; ++i) tree.addChild(indexRoot, "Index " + std::to_string(i), kKindSubgroup);
    TreeItem* mine = tree.addRoot("My Tech", kKindGroup);
    for (const char* s : {"IBM", "INTC", "CSCO"}) tree.addChild(mine, s, kKindSymbol);
    folder.write("semis.wch", "INTC AMD NVDA\r\n");
    frmMngWatch& d = open();
    for (QComboBox* box : {d.Combo1, d.Combo2}) {
        EXPECT_TRUE(items(box).contains("My Tech"));
        EXPECT_TRUE(items(box).contains("@File@--semis"));
        // A drop-down must show every entry at once, without scrolling.
        EXPECT_GE(box->maxVisibleItems(), box->count());
    }
    choose(d.Combo1, "My Tech");
    choose(d.Combo2, "@File@--semis");
    // My Tech is IBM INTC CSCO and semis is INTC AMD NVDA. AND gives INTC, OR gives the sorted
    // union of five, and NOT gives CSCO IBM.
    EXPECT_EQ(output(), "INTC");
    QTest::mouseClick(d.optOr, Qt::LeftButton);
    EXPECT_EQ(output(), "AMD CSCO IBM INTC NVDA");
    QTest::mouseClick(d.optNot, Qt::LeftButton);
    EXPECT_EQ(output(), "CSCO IBM");
    // While both inputs have symbols, neither empty-list label shows.
    EXPECT_FALSE(d.lblEmpty1->isVisible());
    EXPECT_FALSE(d.lblEmpty2->isVisible());

    // An index list that was never refreshed.
    choose(d.Combo2, "@Index@-Index 3");
    // Index 3 has no children, so only the label for input two shows. Choosing a file with symbols
    // hides it again.
    EXPECT_TRUE(d.lblEmpty2->isVisible());
    EXPECT_EQ(d.lblEmpty2->text().toStdString(), "no symbols: refresh this list first");
    EXPECT_FALSE(d.lblEmpty1->isVisible());
    choose(d.Combo2, "@File@--semis");
    EXPECT_FALSE(d.lblEmpty2->isVisible());
}

}  // namespace
}  // namespace tavrix
