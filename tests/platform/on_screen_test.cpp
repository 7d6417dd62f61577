// Windows are shown inside the screen's available area, whatever position
// they were given (a window placed where it was on a larger screen).
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include "platform/qt/qt_on_screen.h"
#include "qt_dialog_support.h"

namespace tavrix {
namespace {

TEST(OnScreen, AWindowIsMovedAndShrunkIntoTheArea) {
    const QRect area(0, 0, 1024, 700);
    struct Case {
        const char* what;
        QRect window, placed;
    };
    // clang-format off
    const Case cases[] = {
        {"inside: unchanged", {100, 100, 400, 300}, {100, 100, 400, 300}},
        {"partly below", {100, 600, 400, 300}, {100, 400, 400, 300}},
        {"partly right", {900, 100, 400, 300}, {624, 100, 400, 300}},
        {"above and left", {-50, -20, 400, 300}, {0, 0, 400, 300}},
        {"taller than the area", {0, 300, 400, 900}, {0, 0, 400, 700}},
        {"larger both ways, far away", {3000, 2000, 1200, 800}, {0, 0, 1024, 700}},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(placedInside(c.window, area), c.placed) << c.what;
    // An area offset by a panel at the top.
    EXPECT_EQ(placedInside({10, 0, 200, 100}, {0, 30, 1024, 670}), QRect(10, 30, 200, 100));
}

TEST(OnScreen, AShownWindowLiesInsideItsScreen) {
    test::ensureApplication();
    QApplication* app = qApp;
    keepWindowsOnScreen(app);
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    QWidget window;
    window.resize(300, 200);
    window.move(area.left() + 20, area.bottom() - 50);  // mostly below the screen
    window.show();
    EXPECT_TRUE(area.contains(window.frameGeometry())) << window.frameGeometry().y() << " in " << area.height();
    // Only moved up, as far as needed (the platform's frame may shift it by its edge).
    EXPECT_NEAR(window.frameGeometry().left(), area.left() + 20, 8);
    EXPECT_GT(window.frameGeometry().top(), area.top());
}

}  // namespace
}  // namespace tavrix
