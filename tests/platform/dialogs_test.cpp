// The desktop's message, question and input boxes: the whole title shows, and
// outside text in a message is shown as it is, never as markup.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <functional>

#include "platform/qt/qt_dialogs.h"
#include "qt_dialog_support.h"

namespace tavrix {
namespace {

// Runs `open` and, once its box is up, hands the box to `look` and closes it.
void inspectModal(const std::function<void()>& open, const std::function<void(QDialog&)>& look) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->adjustSize();
        look(*box);
        seen = true;
        box->reject();
    });
    open();
    EXPECT_TRUE(seen);
}

TEST(DialogsTest, EveryBoxIsWideEnoughForItsTitle) {
    test::ensureApplication();
    QtDialogs dialogs;
    const std::string titles[] = {"DELETE Symbol?", "Add New Watchlist", "Restore Default System Settings?"};
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    for (const std::string& title : titles) {
        const int needed = metrics.horizontalAdvance(QString::fromStdString(title));
        auto wide = [&](QDialog& box) {
            EXPECT_EQ(box.windowTitle().toStdString(), title);
            EXPECT_GT(box.width(), needed + 100) << title;
        };
        inspectModal([&] { dialogs.message("OK?", MessageIcon::Warning, title); }, wide);
        inspectModal([&] { dialogs.question("Sure?", title); }, wide);
        inspectModal([&] { dialogs.input("Name", title, ""); }, wide);
        inspectModal([&] { dialogs.askYesNoCancel("Save?", title); }, wide);
    }
    // A box without a title of its own carries the product's name.
    inspectModal([&] { dialogs.message("OK?", MessageIcon::Information, ""); },
                 [](QDialog& box) { EXPECT_EQ(box.windowTitle().toStdString(), "Tavrix"); });
}

TEST(DialogsTest, MessageTextIsPlain) {
    test::ensureApplication();
    QtDialogs dialogs;
    inspectModal([&] { dialogs.message("<b>1</b> is not a stock symbol", MessageIcon::Warning, ""); },
                 [](QDialog& box) {
        auto* message = qobject_cast<QMessageBox*>(&box);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->textFormat(), Qt::PlainText);
        EXPECT_EQ(message->text().toStdString(), "<b>1</b> is not a stock symbol");
    });
}

}  // namespace
}  // namespace tavrix
