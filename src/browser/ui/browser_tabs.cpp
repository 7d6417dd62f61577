/*
 * Builds and manages the tab strip and, for each of the kTabs tabs, a hidden frame holding
 * kButtonsPerTab quick-link buttons in an exclusive group and one browser pane. The constructor
 * creates everything, buildPages then fills captions and writes button widths into the layout,
 * place positions the widgets from that layout's twip rectangles, and show swaps which frame is
 * visible. Clicks and current-tab changes on the strip, and each button's click and double-click,
 * are passed on as this object's signals.
 */
#include "browser/ui/browser_tabs.h"

#include <QButtonGroup>

#include "browser/ui/quick_link_button.h"

namespace tavrix {

BrowserTabs::BrowserTabs(QWidget* client) : QObject(client) {
    strip_ = new QTabBar(client);
    strip_->setObjectName(QStringLiteral("TabStrip1"));
    strip_->setExpanding(false);
    strip_->setDrawBase(false);
    body_ = new QFrame(client);
    body_->setFrameShape(QFrame::StyledPanel);
    body_->setFrameShadow(QFrame::Raised);
    // A click that hits no tab gives index -1, which is dropped, so listeners only ever see real
    // tab indexes.
    connect(strip_, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0) emit tabClicked(index);
    });
    // currentChanged reports -1 only when no tab is current; that case is dropped.
    connect(strip_, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0) emit tabChosen(index);
    });

    for (int t = 0; t < kTabs; ++t) {
        const auto ti = static_cast<std::size_t>(t);
        strip_->addTab(QString());
        auto* frame = new QFrame(client);
        frame->setObjectName(QStringLiteral("ChoiceFrame%1").arg(t));
        frame->setFrameShape(QFrame::NoFrame);
        frame->hide();
        frames_[ti] = frame;
        // Parented to the frame, the group makes one tab's buttons exclusive: checking one
        // unchecks the others of that tab only, never those of other tabs.
        auto* group = new QButtonGroup(frame);
        group->setExclusive(true);
        for (int b = 0; b < kButtonsPerTab; ++b) {
            auto* button = new QuickLinkButton(frame);
            button->setObjectName(QStringLiteral("option%1_%2").arg(b).arg(t));
            // The button's id in the group is its index b, from 0 to kButtonsPerTab-1.
            group->addButton(button, b);
            buttons_[ti][static_cast<std::size_t>(b)] = button;
            connect(button, &QuickLinkButton::clicked, this, &BrowserTabs::buttonClicked);
            connect(button, &QuickLinkButton::doubleClicked, this, &BrowserTabs::buttonDoubleClicked);
        }
        // A pane makes its web view when its tab is first shown or it is asked to load a page.
        panes_[ti] = std::make_unique<QtBrowserPane>(frame, ViewCreation::WhenNeeded);
        panes_[ti]->setViewName(QStringLiteral("webBrowser%1").arg(t));
    }
}

BrowserTabs::~BrowserTabs() { releasePanes(); }

void BrowserTabs::releasePanes() {
    // Destroys the panes at this call rather than when the array itself goes; a second call finds
    // empty pointers and does nothing.
    for (auto& p : panes_) p.reset();
}

void BrowserTabs::trustLocalFolder(const std::string& folder, const std::string& server) {
    for (auto& p : panes_) p->trustLocalFolder(folder, server);
}

// Hands out raw pointers; the panes stay owned here, and the pointers are valid only until
// releasePanes or destruction.
std::array<BrowserPane*, kTabs> BrowserTabs::panes() const {
    std::array<BrowserPane*, kTabs> all{};
    for (std::size_t t = 0; t < all.size(); ++t) all[t] = panes_[t].get();
    return all;
}

void BrowserTabs::setTitles(const std::array<std::string, kTabs>& titles) {
    for (int t = 0; t < kTabs; ++t) strip_->setTabText(t, QString::fromStdString(titles[static_cast<std::size_t>(t)]));
}

// tab must be 0 to kTabs-1; it indexes the arrays without a check.
std::array<bool, kButtonsPerTab> BrowserTabs::checked(int tab) const {
    std::array<bool, kButtonsPerTab> set{};
    for (std::size_t b = 0; b < set.size(); ++b) set[b] = buttons_[static_cast<std::size_t>(tab)][b]->isChecked();
    return set;
}

void BrowserTabs::select(int tab, int b) { button(tab, b)->setChecked(true); }

void BrowserTabs::buildPages(PaneReset reset, int current,
                             const std::function<std::array<std::string, 8>(int)>& captions, int buttonHeightPx,
                             MainWindowLayout& layout) {
    // One font size, read from the first button of the first tab, sizes the width of every caption
    // on every tab.
    const double fontSize = button(0, 0)->font().pointSizeF();
    for (int t = 0; t < kTabs; ++t) {
        const auto ti = static_cast<std::size_t>(t);
        // With Blank, only panes whose web view already exists go to about:blank, so building the
        // pages does not create any views.
        if (reset == PaneReset::Blank && pane(t).viewMade()) pane(t).navigate("about:blank");
        frames_[ti]->setVisible(t == current);
        const std::array<std::string, 8> texts = captions(t);
        QuickLinkButton* firstShown = nullptr;
        bool shownChecked = false;
        for (int b = 0; b < kButtonsPerTab; ++b) {
            const auto bi = static_cast<std::size_t>(b);
            QuickLinkButton* q = buttons_[ti][bi];
            const std::string& caption = texts[bi];
            q->setText(QString::fromStdString(caption));
            // An empty caption hides its button, but its width is still written to the layout.
            q->setVisible(!caption.empty());
            q->setFixedHeight(buttonHeightPx);
            layout.buttonWidths[ti][bi] = quickLinkButtonWidth(fontSize, caption);
            // Example: with captions "", "News", "Charts" and no shown button checked, firstShown
            // is News and it gets checked below; a checked hidden button does not count as shown.
            if (!caption.empty() && !firstShown) firstShown = q;
            shownChecked = shownChecked || (!caption.empty() && q->isChecked());
        }
        if (!shownChecked && firstShown) firstShown->setChecked(true);
    }
}

void BrowserTabs::show(int current) {
    for (int t = 0; t < kTabs; ++t)
        if (t != current) frames_[static_cast<std::size_t>(t)]->hide();
    // current must be a valid tab index; it is not range-checked here.
    frames_[static_cast<std::size_t>(current)]->show();
    // The signal blocker stops setCurrentIndex from emitting currentChanged, so a switch made in
    // code does not come back as tabChosen.
    if (strip_->currentIndex() != current) {
        const QSignalBlocker quiet(strip_);
        strip_->setCurrentIndex(current);
    }
}

void BrowserTabs::place(const MainWindowLayout& layout, int current, const std::function<int(int)>& toPixels) {
    // Widths and heights that convert to negative pixels are clamped to 0 before Qt gets them.
    auto setRect = [&](QWidget* w, const Rect& r) {
        w->setGeometry(toPixels(r.left), toPixels(r.top), std::max(0, toPixels(r.width)),
                       std::max(0, toPixels(r.height)));
    };
    for (int t = 0; t < kTabs; ++t) {
        const auto ti = static_cast<std::size_t>(t);
        setRect(frames_[ti], layout.frames[ti]);
        const QuickLinkRow& row = layout.rows[ti];
        for (int b = 0; b < kButtonsPerTab; ++b)
            setRect(buttons_[ti][static_cast<std::size_t>(b)], row.buttons[static_cast<std::size_t>(b)]);
        const Rect& p = row.pane;
        pane(t).place(toPixels(p.left), toPixels(p.top), std::max(0, toPixels(p.width)),
                      std::max(0, toPixels(p.height)));
    }
    // The current frame is shown again after placing, whatever buildPages or show left hidden.
    frames_[static_cast<std::size_t>(current)]->show();
}

}  // namespace tavrix
