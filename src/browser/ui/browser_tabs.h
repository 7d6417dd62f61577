#pragma once
// The seven tabs: TabStrip1 with its body, and per tab a frame holding its
// quick-link buttons (option0(t)..option7(t)) and its browser pane
// (webBrowser(t)). The window places them by the layout's rectangles.
#include <QFrame>
#include <QObject>
#include <QTabBar>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "browser/main_layout.h"
#include "platform/qt/qt_browser_pane.h"

namespace tavrix {

class QuickLinkButton;

// What happens to the panes when the tab pages are built.
enum class PaneReset { Blank, Keep };

class BrowserTabs final : public QObject {
    Q_OBJECT
public:
    explicit BrowserTabs(QWidget* client);
    ~BrowserTabs() override;

    QTabBar* strip() const { return strip_; }
    QFrame* body() const { return body_; }
    QFrame* frame(int tab) const { return frames_[static_cast<std::size_t>(tab)]; }
    QuickLinkButton* button(int tab, int b) const {
        return buttons_[static_cast<std::size_t>(tab)][static_cast<std::size_t>(b)];
    }
    QtBrowserPane& pane(int tab) const { return *panes_[static_cast<std::size_t>(tab)]; }
    std::array<BrowserPane*, kTabs> panes() const;

    void setTitles(const std::array<std::string, kTabs>& titles);
    // Which quick-link buttons of a tab are set, and selecting one.
    std::array<bool, kButtonsPerTab> checked(int tab) const;
    void select(int tab, int b);
    // Captions from the link tables; hidden buttons take no room (widths into
    // the layout). A tab starts with its first shown button selected.
    void buildPages(PaneReset reset, int current, const std::function<std::array<std::string, 8>(int)>& captions,
                    int buttonHeightPx, MainWindowLayout& layout);
    // The current tab shows; the strip follows.
    void show(int current);
    // The frames, buttons and panes at their rectangles (pixels through toPixels).
    void place(const MainWindowLayout& layout, int current, const std::function<int(int)>& toPixels);
    void releasePanes();
    // Every pane may show web images on the program's own generated pages.
    void trustLocalFolder(const std::string& folder, const std::string& server);

signals:
    void tabClicked(int tab);  // 0-6, a click on the strip
    void tabChosen(int tab);   // 0-6, the strip's current tab changed (keyboard)
    void buttonClicked();
    void buttonDoubleClicked();

private:
    QTabBar* strip_ = nullptr;
    QFrame* body_ = nullptr;
    std::array<QFrame*, kTabs> frames_{};
    std::array<std::array<QuickLinkButton*, kButtonsPerTab>, kTabs> buttons_{};
    std::array<std::unique_ptr<QtBrowserPane>, kTabs> panes_;
};

}  // namespace tavrix
