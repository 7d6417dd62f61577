#pragma once
// Helpers for driving dialogs with Qt Test: the application object and a
// combo box choice made the way a user makes it, through the list's popup.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QtGlobal>
#include <cstdio>
#include <gtest/gtest.h>

namespace tavrix::test {

// The offscreen platform's notes about what it cannot do (raise, grab) are not test output.
inline QtMessageHandler& standardMessageHandler() {
    static QtMessageHandler handler = nullptr;
    return handler;
}

inline void quietOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.startsWith("This plugin does not support")) return;
    if (QtMessageHandler standard = standardMessageHandler()) standard(type, context, text);
    else std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

inline void ensureApplication() {
    static const bool installed = [] {
        standardMessageHandler() = qInstallMessageHandler(quietOffscreenNotes);
        return true;
    }();
    (void)installed;
    static int argc = 1;
    static char name[] = "dialog_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

// Opens the list, moves to the item with exactly this text and presses Enter,
// as a user picking from the list with the keyboard. Fails the test when the
// list has no such item or is disabled.
inline void choose(QComboBox* box, const QString& text) {
    const int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ASSERT_GE(index, 0) << box->objectName().toStdString() << " has no item '" << text.toStdString() << "'";
    ASSERT_TRUE(box->isEnabled()) << box->objectName().toStdString() << " is disabled";
    box->showPopup();
    QAbstractItemView* view = box->view();
    view->setCurrentIndex(view->model()->index(index, box->modelColumn(), box->rootModelIndex()));
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_EQ(box->currentIndex(), index)
        << box->objectName().toStdString() << " did not take '" << text.toStdString() << "'";
    ASSERT_FALSE(box->view()->isVisible()) << "the list stayed open";
}

// Replaces a line edit's text by typing, as a user who selected it all would.
template <typename Edit>
void typeInto(Edit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

}  // namespace tavrix::test
