#include "browser/ui/frm_main.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <cmath>

#include "browser/remote_config_protocol.h"
#include "browser/server_address.h"
#include "browser/toolbar.h"
#include "browser/ui/quick_link_button.h"
#include "browser/ui/watch_tree_view.h"
#include "browser/window_state.h"
#include "platform/files.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_page_fetcher.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/qt/qt_shell.h"
#include "platform/qt/qt_system.h"

namespace tavrix {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Toolbar icons from the style, by key.
QIcon toolbarIcon(QStyle* style, std::string_view key) {
    struct KeyIcon {
        std::string_view key;
        QStyle::StandardPixmap pixmap;
    };
    static constexpr KeyIcon kIcons[] = {
        {"RefWatchList", QStyle::SP_BrowserReload},   {"MngWatchList", QStyle::SP_FileDialogDetailedView},
        {"ReadSymbol", QStyle::SP_FileDialogContentsView}, {"AddSymbol", QStyle::SP_FileIcon},
        {"AddWatchList", QStyle::SP_FileDialogNewFolder}, {"Delete", QStyle::SP_TrashIcon},
        {"Back", QStyle::SP_ArrowBack},                {"Forward", QStyle::SP_ArrowForward},
        {"Stop", QStyle::SP_BrowserStop},              {"Refresh", QStyle::SP_BrowserReload},
        {"Home", QStyle::SP_DirHomeIcon},              {"Favorite", QStyle::SP_DirLinkIcon},
        {"SignalChart", QStyle::SP_ComputerIcon},      {"ChartAnalyzer", QStyle::SP_DesktopIcon},
        {"MktMap", QStyle::SP_DriveNetIcon},           {"HistQT", QStyle::SP_DialogSaveButton},
        {"Setup", QStyle::SP_FileDialogListView},      {"Help", QStyle::SP_DialogHelpButton},
    };
    for (const KeyIcon& k : kIcons)
        if (k.key == key) return style->standardIcon(k.pixmap);
    return {};
}

}  // namespace

frmMain::frmMain(MainWindowOptions options, QWidget* parent) : QMainWindow(parent), options_(std::move(options)) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Tavrix (v") + QString::fromLatin1(protocol::kVersionText) + QStringLiteral(")"));
    if (!options_.dialogs) {
        ownDialogs_ = std::make_unique<QtDialogs>(this);
        options_.dialogs = ownDialogs_.get();
    }
    if (!options_.shell) {
        ownShell_ = std::make_unique<QtShell>();
        options_.shell = ownShell_.get();
    }
    if (!options_.settings) {
        ownSettings_ = std::make_unique<QtSettingsStore>();
        options_.settings = ownSettings_.get();
    }
    if (!options_.random) {
        ownRandom_ = std::make_unique<SystemRandom>();
        options_.random = ownRandom_.get();
    }
    settings_ = options_.settings;
    if (options_.folder.empty()) options_.folder = files::programFolder();
    if (options_.serverBase.empty()) options_.serverBase = serverBaseAddress(*settings_);
    fetcher_ = std::make_unique<QtPageFetcher>();
    events_ = std::make_unique<QtEventPump>();

    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    client_->setMouseTracking(true);
    client_->installEventFilter(this);
    setCentralWidget(client_);
    twipsPerPixel_ = 1440.0 / std::max(1, client_->logicalDpiX());

    buildToolbar();

    chkKillpop = new QCheckBox(QString::fromLatin1(kKillPopupCaption), client_);
    chkKillpop->setObjectName(QStringLiteral("chkKillpop"));
    chkKillpop->setToolTip(QStringLiteral("Check this box to block popup windows"));
    chkKillpop->setChecked(true);
    chkKillpop->setMouseTracking(true);
    chkKillpop->installEventFilter(this);

    txtSymbol = new QLineEdit(client_);
    txtSymbol->setObjectName(QStringLiteral("txtSymbol"));
    txtSymbol->setToolTip(QStringLiteral("Enter Symbol here"));
    txtSymbol->setMaxLength(80);
    txtSymbol->setMouseTracking(true);
    txtSymbol->installEventFilter(this);
    cmdGo = new QPushButton(QStringLiteral("Go"), client_);
    cmdGo->setObjectName(QStringLiteral("cmdGo"));
    cmdMove = new QPushButton(QStringLiteral(">"), client_);
    cmdMove->setObjectName(QStringLiteral("cmdMove"));

    TreeView1 = new WatchTreeView(client_);

    TabStrip1 = new QTabBar(client_);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setExpanding(false);
    TabStrip1->setDrawBase(false);
    tabBody_ = new QFrame(client_);
    tabBody_->setFrameShape(QFrame::StyledPanel);
    tabBody_->setFrameShadow(QFrame::Raised);

    WebAddress = new QComboBox(client_);
    WebAddress->setObjectName(QStringLiteral("WebAddress"));
    WebAddress->setEditable(true);
    WebAddress->setInsertPolicy(QComboBox::NoInsert);
    WebAddress->setToolTip(QStringLiteral("Internet Address Bar"));
    WebAddress->lineEdit()->installEventFilter(this);

    buildTabs();

    StatusBar1 = new QStatusBar(client_);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    for (std::size_t i = 0; i < panels.size(); ++i) panels[i] = new QLabel(StatusBar1);
    panels[1]->setMinimumWidth(60);
    panels[2]->setFixedWidth(28);
    panels[2]->setAlignment(Qt::AlignCenter);
    StatusBar1->addWidget(panels[0], 1);
    StatusBar1->addPermanentWidget(panels[1]);
    StatusBar1->addPermanentWidget(panels[2]);

    picLine1 = new QFrame(client_);
    picLine2 = new QFrame(client_);
    for (QFrame* line : {picLine1, picLine2}) {
        line->setStyleSheet(QStringLiteral("background: black;"));
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->hide();
    }
    picLine1->setObjectName(QStringLiteral("picLine1"));
    picLine2->setObjectName(QStringLiteral("picLine2"));

    std::array<BrowserPane*, kPaneCount> panes{};
    for (int t = 0; t < kPaneCount; ++t) panes[static_cast<std::size_t>(t)] = panes_[static_cast<std::size_t>(t)].get();
    browser_ = std::make_unique<ResearchBrowser>(
        BrowserServices{*fetcher_, *events_, *settings_, *options_.dialogs, *options_.shell, *options_.random,
                        options_.folder, options_.serverBase},
        *this, panes);
    browser_->tools = options_.tools;
    // The chart analyzer opens on a capture of the current pane; Setup's changes
    // show on the quick-link rows when it closes.
    if (auto show = options_.tools.showChartAnalyzer) {
        browser_->tools.showChartAnalyzer = [this, show, open = options_.tools.chartAnalyzerOpen] {
            if (!open || !open()) captureScreen();
            show();
        };
    }
    if (auto setup = options_.tools.showSetup) {
        browser_->tools.showSetup = [this, setup] {
            setup();
            buildTabPages("KEEP");
            layoutQuickLinkRow(layout_.currentTab - 1);
        };
    }
    browser_->links().showTabTitles = [this] { updateTabTitles(); };
    updateTabTitles();

    connect(cmdGo, &QPushButton::clicked, this, [this] { browser_->goClicked(); });
    connect(txtSymbol, &QLineEdit::returnPressed, this, [this] { browser_->symbolBoxEnter(); });
    connect(cmdMove, &QPushButton::clicked, this, &frmMain::toggleTree);
    connect(chkKillpop, &QCheckBox::clicked, this, [this] { browser_->killPopupClicked(); });
    connect(TabStrip1, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0) switchTab(index + 1);
    });
    // A tab chosen from the keyboard switches the same way.
    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int index) {
        if (loaded_ && index >= 0 && index + 1 != layout_.currentTab) switchTab(index + 1);
    });
    connect(WebAddress, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { browser_->addressChosen(WebAddress->itemText(index).toStdString()); });
    connect(TreeView1, &WatchTreeView::nodeClick, this, [this](TreeItem* item) { browser_->nodeClick(item); });
    connect(TreeView1, &WatchTreeView::nodeCheck, this,
            [this](TreeItem* item, bool checked) { browser_->nodeCheckChanged(item, checked); });
    connect(TreeView1, &WatchTreeView::nodeDoubleClick, this, [this] { browser_->treeDoubleClick(); });
    connect(TreeView1, &WatchTreeView::treeMouseUp, this, [this](bool right) { browser_->treeMouseUp(right); });

    measure();
    resize(toPixels(11000), toPixels(8000));
}

frmMain::~frmMain() {
    browser_.reset();
    for (auto& p : panes_) p.reset();
}

void frmMain::attachSignalChart(SignalChartParts parts) {
    constexpr std::size_t kSignalChartPane = 6;  // the Advanced Charting tab's pane
    chartRequest_ = std::make_unique<SignalChartRequest>(
        SignalChartServices{parts.table, parts.strategy, browser_->remote().values, *fetcher_, *events_, clock_,
                            *options_.random, *settings_, parts.dialogs, parts.picture, *panes_[kSignalChartPane]},
        options_.folder);
    chartRequest_->hideStrategyDialog = parts.hideStrategyDialog;
    chartRequest_->chartChoices = parts.choices;
    chartRequest_->currentTabPane = [this]() -> BrowserPane* { return &browser_->currentPane(); };
    QuoteTable* table = &parts.table;
    browser_->tools.procSignalChart = [this](const std::string& symbol) { chartRequest_->procSignalChart(symbol); };
    browser_->tools.redrawSignalChart = [this, table] {
        if (!table->loadedSymbol.empty()) chartRequest_->procSignalChart(table->loadedSymbol);
    };
    browser_->tools.lastChartedSymbol = [table] { return table->loadedSymbol; };
}

int frmMain::toTwips(int px) const { return static_cast<int>(std::lround(px * twipsPerPixel_)); }
int frmMain::toPixels(int twips) const { return static_cast<int>(std::lround(twips / twipsPerPixel_)); }

void frmMain::setRect(QWidget* widget, const Rect& r) {
    widget->setGeometry(toPixels(r.left), toPixels(r.top), std::max(0, toPixels(r.width)), std::max(0, toPixels(r.height)));
}

// ---------------------------------------------------------------- building

void frmMain::buildToolbar() {
    Toolbar1 = new QWidget(client_);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    for (const ToolbarButton& b : toolbarButtons()) {
        auto* button = new QToolButton(Toolbar1);
        button->setObjectName(q(std::string(b.key)));
        button->setText(q(std::string(b.caption)));
        button->setIcon(toolbarIcon(style(), b.key));
        button->setIconSize(QSize(22, 22));
        QFont small = button->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        button->setFont(small);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setMouseTracking(true);
        button->installEventFilter(this);
        const std::string key(b.key);
        connect(button, &QToolButton::clicked, this, [this, key] { browser_->toolbarCommand(key); });
        toolButtons_.emplace_back(key, button);
        if (key == "SignalChart") {
            signalMenu_ = new QMenu(button);
            int n = 1;
            for (const MenuItem& item : tavrix::signalChartMenu()) {
                QAction* action = signalMenu_->addAction(q(std::string(item.caption)));
                action->setObjectName(q(std::string(item.key)));
                connect(action, &QAction::triggered, this, [this, n] { browser_->signalChartMenu(n); });
                ++n;
            }
            connect(signalMenu_, &QMenu::aboutToShow, this, [this] {
                const bool intraday = !browser_->remote().values.SRC.empty();
                const auto actions = signalMenu_->actions();
                for (int i = 0; i < actions.size() && i < 5; ++i) actions[i]->setEnabled(intraday);
            });
            button->setMenu(signalMenu_);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        } else if (key == "Help") {
            auto* menu = new QMenu(button);
            for (const MenuItem& item : helpMenu()) {
                QAction* action = menu->addAction(q(std::string(item.caption)));
                action->setObjectName(q(std::string(item.key)));
                const bool edit = item.key == "EditNote";
                connect(action, &QAction::triggered, this, [this, edit] {
                    if (edit) browser_->editTradingNotes();
                    else browser_->viewTradingNotes();
                });
            }
            button->setMenu(menu);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
}

QToolButton* frmMain::toolbarButton(const std::string& key) const {
    for (const auto& [k, button] : toolButtons_)
        if (k == key) return button;
    return nullptr;
}

void frmMain::buildTabs() {
    for (int t = 0; t < kTabs; ++t) {
        const auto ti = static_cast<std::size_t>(t);
        TabStrip1->addTab(QString());
        auto* frame = new QFrame(client_);
        frame->setObjectName(QStringLiteral("ChoiceFrame%1").arg(t));
        frame->setFrameShape(QFrame::NoFrame);
        frame->hide();
        ChoiceFrame[ti] = frame;
        auto* group = new QButtonGroup(frame);
        group->setExclusive(true);
        for (int b = 0; b < kButtonsPerTab; ++b) {
            auto* button = new QuickLinkButton(frame);
            button->setObjectName(QStringLiteral("option%1_%2").arg(b).arg(t));
            group->addButton(button, b);
            option[ti][static_cast<std::size_t>(b)] = button;
            connect(button, &QuickLinkButton::clicked, this, [this] { browser_->currentPane().setFocus(); });
            connect(button, &QuickLinkButton::doubleClicked, this, [this] { browser_->goClicked(); });
        }
        panes_[ti] = std::make_unique<QtBrowserPane>(frame);
        panes_[ti]->view()->setObjectName(QStringLiteral("webBrowser%1").arg(t));
    }
}

void frmMain::updateTabTitles() {
    for (int t = 0; t < kTabs; ++t)
        TabStrip1->setTabText(t, q(browser_ ? browser_->links().tabTitles[static_cast<std::size_t>(t)] : std::string()));
}

void frmMain::measure() {
    // Every toolbar button as wide as the widest; shown ones side by side, then
    // one button's room for the "Kill Popup" box.
    int width = 0, height = 0;
    for (const auto& [key, button] : toolButtons_) {
        width = std::max(width, button->sizeHint().width());
        height = std::max(height, button->sizeHint().height());
    }
    int shown = 0;
    for (const auto& [key, button] : toolButtons_) {
        const bool available = !browser_ || browser_->toolbarCommandAvailable(key);
        button->setVisible(available);
        button->setFixedSize(width, height);
        if (available) button->move(shown++ * width, 0);
    }
    LayoutMetrics& m = layout_.m;
    m.U = toTwips(width);
    m.V = toTwips(height);
    m.toolbarTop = 0;
    m.toolbarHeight = toTwips(height + 2);
    m.statusBarHeight = toTwips(StatusBar1 ? StatusBar1->sizeHint().height() : 22);
    m.symbolBoxHeight = toTwips(txtSymbol->sizeHint().height());
    m.goWidth = toTwips(std::max(cmdGo->fontMetrics().horizontalAdvance(QStringLiteral("Go")) + 20, 36));
    m.toggleWidth = toTwips(std::max(cmdMove->fontMetrics().horizontalAdvance(QStringLiteral(">")) + 16, 28));
    m.addressBoxHeight = toTwips(WebAddress->sizeHint().height());
    m.toolbarButtons = shown + 1;
    m.killPopupWidth = toTwips(chkKillpop->sizeHint().width() + 40);
    setMinimumSize(toPixels(layout_.minimumWidth()), toPixels(layout_.minimumHeight()));
}

void frmMain::buildTabPages(const std::string& mode) {
    const double fontSize = option[0][0]->font().pointSizeF();
    const int buttonHeight = quickLinkButtonHeight(layout_.m.symbolBoxHeight);
    for (int t = 0; t < kTabs; ++t) {
        const auto ti = static_cast<std::size_t>(t);
        if (mode == "BLANK") webBrowser(t).navigate("about:blank");
        ChoiceFrame[ti]->setVisible(t + 1 == layout_.currentTab);
        const std::array<std::string, 8> captions = browser_->buttonCaptions(t);
        QuickLinkButton* firstShown = nullptr;
        bool shownChecked = false;
        for (int b = 0; b < kButtonsPerTab; ++b) {
            const auto bi = static_cast<std::size_t>(b);
            QuickLinkButton* button = option[ti][bi];
            std::string caption = captions[bi];
            // The Signal Chart button waits for the signal chart.
            if (t == kAdvancedChartingTab && b == 0 && !browser_->tools.procSignalChart) caption.clear();
            button->setText(q(caption));
            button->setVisible(!caption.empty());
            button->setFixedHeight(toPixels(buttonHeight));
            layout_.buttonWidths[ti][bi] = quickLinkButtonWidth(fontSize, caption);
            if (!caption.empty() && !firstShown) firstShown = button;
            shownChecked = shownChecked || (!caption.empty() && button->isChecked());
        }
        // A tab starts with its first shown button selected.
        if (!shownChecked && firstShown) firstShown->setChecked(true);
    }
}

void frmMain::layoutQuickLinkRow(int tab) {
    layout_.layoutQuickLinkRow(tab);
    applyLayout();
}

// ---------------------------------------------------------------- the load

void frmMain::load() {
    loading_ = true;
    setWindowTitle(QStringLiteral("Tavrix (v") + QString::fromLatin1(protocol::kVersionText) + QStringLiteral(")"));
    picLine1->hide();
    picLine2->hide();
    layout_.currentTab = 1;
    browser_->setCurrentTab(1);
    TabStrip1->setCurrentIndex(0);
    for (QFrame* frame : ChoiceFrame) frame->hide();
    browser_->prepareLoad();
    browser_->requestConfiguration();
    layout_.setInitialTreeWidth();
    if (browser_->loadTables()) {
        buildTabPages("BLANK");
        TreeView1->showTree(browser_->tree());
        browser_->navigateStartPages();
        placeWindow();
    }
    loading_ = false;
    if (browser_->remote().values.SRV.empty() && signalMenu_) signalMenu_->clear();
    layout_.placeInitially();
    clientResized();
    if (options_.closeSplash) options_.closeSplash();
    const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : QSize(1280, 1024);
    collapseAtFirstActivation_ = collapseTreeAtStart(readWatchPos(*settings_), screen.width(), screen.height());
    loaded_ = true;
    if (browser_->tablesLoaded()) emit ready();
}

void frmMain::placeWindow() {
    const WindowPlacement p = readWindowPlacement(*settings_);
    setWindowState(Qt::WindowNoState);
    if (p.applyNormal) {
        move(toPixels(p.normal.left), toPixels(p.normal.top));
        resize(toPixels(p.normal.width), toPixels(p.normal.height));
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // First start: the whole screen, also where no window manager maximises.
        setGeometry(screen->availableGeometry());
    }
    if (p.maximise) setWindowState(Qt::WindowMaximized);
}

// ---------------------------------------------------------------- layout

void frmMain::clientResized() {
    if (!loaded_ && loading_) return;
    layout_.minimised = isMinimized();
    if (layout_.minimised) return;
    layout_.currentTab = browser_->currentTab();
    layout_.resize(toTwips(client_->width()), toTwips(client_->height()));
    applyLayout();
    if (!loading_) saveState();
}

void frmMain::saveState() {
    if (isMaximized()) {
        saveWindowState(*settings_, WindowState::Maximised, Rect{0, 0, toTwips(width()), toTwips(height())});
    } else if (!isMinimized()) {
        saveWindowState(*settings_, WindowState::Normal,
                        Rect{toTwips(pos().x()), toTwips(pos().y()), toTwips(width()), toTwips(height())});
    }
}

void frmMain::applyLayout() {
    const int clientW = client_->width();
    const int clientH = client_->height();
    Toolbar1->setGeometry(0, 0, clientW, toPixels(layout_.m.toolbarHeight));
    const int checkHeight = chkKillpop->sizeHint().height();
    chkKillpop->setGeometry(toPixels(layout_.killPopupLeft), (toPixels(layout_.m.toolbarHeight) - checkHeight) / 2,
                            toPixels(layout_.m.killPopupWidth), checkHeight);
    StatusBar1->setGeometry(0, clientH - toPixels(layout_.m.statusBarHeight), clientW,
                            toPixels(layout_.m.statusBarHeight));

    setRect(txtSymbol, layout_.symbolBox);
    setRect(cmdGo, layout_.go);
    setRect(cmdMove, layout_.toggle);
    if (layout_.treeShown) {
        setRect(TreeView1, layout_.tree);
        TreeView1->show();
    } else if (TreeView1->isVisible()) {
        setRect(TreeView1, layout_.floatingTree());
    }

    const Rect& strip = layout_.tabStrip;
    const int tabHeight = std::min(TabStrip1->sizeHint().height(),
                                   toPixels(layout_.m.symbolBoxHeight + 40));
    TabStrip1->setGeometry(toPixels(strip.left), toPixels(strip.top), toPixels(strip.width), tabHeight);
    tabBody_->setGeometry(toPixels(strip.left), toPixels(strip.top) + tabHeight, toPixels(strip.width),
                          std::max(0, toPixels(strip.height) - tabHeight));

    for (int t = 0; t < kTabs; ++t) {
        const auto ti = static_cast<std::size_t>(t);
        setRect(ChoiceFrame[ti], layout_.frames[ti]);
        const QuickLinkRow& row = layout_.rows[ti];
        for (int b = 0; b < kButtonsPerTab; ++b) setRect(option[ti][static_cast<std::size_t>(b)], row.buttons[static_cast<std::size_t>(b)]);
        const Rect& pane = row.pane;
        webBrowser(t).place(toPixels(pane.left), toPixels(pane.top), std::max(0, toPixels(pane.width)),
                            std::max(0, toPixels(pane.height)));
    }
    const int current = layout_.currentTab - 1;
    ChoiceFrame[static_cast<std::size_t>(current)]->show();
    setRect(WebAddress, layout_.rows[static_cast<std::size_t>(current)].addressBox);

    // Stacking: frames over the strip, the address box and symbol row over frames.
    tabBody_->raise();
    for (QFrame* frame : ChoiceFrame) frame->raise();
    WebAddress->raise();
    txtSymbol->raise();
    cmdGo->raise();
    cmdMove->raise();
    if (!layout_.treeShown) TreeView1->raise();
    picLine1->raise();
    picLine2->raise();
}

void frmMain::toggleTree() {
    if (layout_.treeShown) {
        storeWatchPos(*settings_, 2);
        layout_.collapse();
        TreeView1->hide();
        cmdMove->setText(QStringLiteral("<"));
    } else {
        storeWatchPos(*settings_, 1);
        layout_.expand();
        TreeView1->show();
        cmdMove->setText(QStringLiteral(">"));
    }
    applyLayout();
    txtSymbol->setFocus();
}

void frmMain::hideFloatingTree() {
    if (!layout_.treeShown) TreeView1->hide();
}

void frmMain::switchTab(int tab) {
    if (tab < 1 || tab > kTabs) return;
    if (tab != layout_.currentTab) {
        ChoiceFrame[static_cast<std::size_t>(layout_.currentTab - 1)]->hide();
        layout_.currentTab = tab;
        browser_->setCurrentTab(tab);
    }
    if (TabStrip1->currentIndex() != tab - 1) TabStrip1->setCurrentIndex(tab - 1);
    if (layout_.treeShown) layout_.layoutWithTree(layout_.tree.width);
    else layout_.layoutWithoutTree();
    applyLayout();
    browser_->tabShown();
}

bool frmMain::captureScreen() {
    const QPixmap window = client_->grab();
    const Rect& frame = layout_.currentFrame();
    const Rect& pane = layout_.rows[static_cast<std::size_t>(layout_.currentTab - 1)].pane;
    const QRect cut(toPixels(frame.left + pane.left), toPixels(frame.top + pane.top), toPixels(pane.width + 10),
                    toPixels(pane.height + 10));
    return writeImage(window.copy(cut).toImage(), files::programPath(options_.folder, "SCREEN.bmp"), ImageFormat::Bmp).ok();
}

// ---------------------------------------------------------------- events

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (!browser_) return QMainWindow::eventFilter(watched, event);
    if (watched == client_) {
        if (event->type() == QEvent::Resize) {
            clientResized();
        } else if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress ||
                   event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const int x = toTwips(static_cast<int>(mouse->position().x()));
            if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
                draggingSplitter_ = layout_.splitterHot(x);
            if (event->type() == QEvent::MouseButtonRelease) draggingSplitter_ = false;
            if (event->type() == QEvent::MouseMove) {
                if (draggingSplitter_ && (mouse->buttons() & Qt::LeftButton) && layout_.treeShown) {
                    layout_.splitterDrag(x);
                    applyLayout();
                }
                if (!QApplication::overrideCursor())
                    client_->setCursor(layout_.splitterHot(x) || draggingSplitter_ ? Qt::SizeHorCursor : Qt::ArrowCursor);
            }
        }
        return false;
    }
    if (watched == txtSymbol && (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)) {
        // The floating tree shows under the symbol box while collapsed.
        if (!layout_.treeShown && !TreeView1->isVisible()) {
            setRect(TreeView1, layout_.floatingTree());
            TreeView1->show();
            TreeView1->raise();
        }
        return false;
    }
    if (WebAddress && watched == WebAddress->lineEdit() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            browser_->addressEnter(WebAddress->currentText().toStdString());
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            browser_->addressEscape();
            return true;
        }
        return false;
    }
    if (watched == chkKillpop && event->type() == QEvent::MouseMove) {
        setStatusText(killPopupHint(browser_->popupBlocker().killed()));
        return false;
    }
    if (auto* button = qobject_cast<QToolButton*>(watched); button && button->parent() == Toolbar1) {
        if (event->type() == QEvent::MouseMove) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const ToolbarButton* b = findToolbarButton(button->objectName().toStdString());
            const bool band = inHintBand(static_cast<int>(mouse->position().y()), button->height());
            setStatusText(band && b ? std::string(b->description) : std::string());
        } else if (event->type() == QEvent::Leave) {
            setStatusText("");
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) onActivated();
    if (event->type() == QEvent::WindowStateChange) clientResized();
}

void frmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Where no window manager carries out the maximised state, the window
    // takes the screen's working area itself.
    if (!activatedOnce_) QTimer::singleShot(100, this, [this] {
            QScreen* screen = this->screen();
            if (!screen || !isMaximized()) return;
            const QRect area = screen->availableGeometry();
            if (frameGeometry().width() >= area.width() - 40 && frameGeometry().height() >= area.height() - 80) return;
            loading_ = true;  // not a change of the user's normal placement
            setGeometry(area);
            setWindowState(windowState() | Qt::WindowMaximized);
            loading_ = false;
            saveState();
        });
    // A desktop without a window manager may never activate the window; the
    // first show counts as the first activation then.
    if (!activatedOnce_) QTimer::singleShot(0, this, [this] {
            if (!activatedOnce_) onActivated();
        });
}

void frmMain::onActivated() {
    if (inActivation_ || !loaded_) return;
    inActivation_ = true;
    const bool first = !activatedOnce_;
    activatedOnce_ = true;
    if (options_.closeSplash) options_.closeSplash();
    if (browser_->activated()) {
        inActivation_ = false;
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    if (lbAutoHide && browser_->tools.putAwayToolWindows) browser_->tools.putAwayToolWindows();
    lbAutoHide = true;
    if (first && collapseAtFirstActivation_ && layout_.treeShown) toggleTree();
    inActivation_ = false;
}

void frmMain::closeEvent(QCloseEvent* event) {
    if (browser_->tools.closeToolWindows) browser_->tools.closeToolWindows();
    if (browser_->tablesLoaded()) saveState();
    browser_->shutDown();
    QMainWindow::closeEvent(event);
}

// ---------------------------------------------------------------- MainView

std::string frmMain::symbolBoxText() const { return txtSymbol->text().toStdString(); }
void frmMain::setSymbolBoxText(const std::string& text) { txtSymbol->setText(q(text)); }

void frmMain::refreshTree() { TreeView1->showTree(browser_->tree()); }

std::array<bool, 8> frmMain::quickLinkButtons(int tab) const {
    std::array<bool, 8> set{};
    for (std::size_t b = 0; b < set.size(); ++b) set[b] = option[static_cast<std::size_t>(tab)][b]->isChecked();
    return set;
}

void frmMain::selectQuickLink(int tab, int button) {
    option[static_cast<std::size_t>(tab)][static_cast<std::size_t>(button)]->setChecked(true);
}

void frmMain::selectTab(int tab) { switchTab(tab); }

void frmMain::setBusyPointer(bool busy) {
    if (busy) {
        if (busyDepth_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (busyDepth_ > 0 && --busyDepth_ == 0) {
        QApplication::restoreOverrideCursor();
    }
}

void frmMain::setStatusText(const std::string& text) { panels[0]->setText(q(text)); }

void frmMain::setBusyPicture(bool busy) {
    if (busy) panels[2]->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(16, 16));
    else panels[2]->clear();
    panels[2]->setProperty("busy", busy);
}

void frmMain::setAddressText(const std::string& text) { WebAddress->setEditText(q(text)); }

std::vector<std::string> frmMain::addressEntries() const {
    std::vector<std::string> entries;
    for (int i = 0; i < WebAddress->count(); ++i) entries.push_back(WebAddress->itemText(i).toStdString());
    return entries;
}

void frmMain::addAddressEntry(const std::string& text) {
    // The list is kept sorted.
    const QString entry = q(text);
    const QString shown = WebAddress->currentText();
    int at = 0;
    while (at < WebAddress->count() && WebAddress->itemText(at).compare(entry, Qt::CaseInsensitive) < 0) ++at;
    WebAddress->insertItem(at, entry);
    WebAddress->setEditText(shown);
}

bool frmMain::killPopupChecked() const { return chkKillpop->isChecked(); }
void frmMain::setKillPopupChecked(bool checked) { chkKillpop->setChecked(checked); }
void frmMain::setKillPopupCaption(const std::string& caption) {
    chkKillpop->setText(q(caption));
    applyLayout();
}

void frmMain::showCrosshair(const Crosshair& lines) {
    // One twip is less than a pixel: the lines are one pixel thick.
    if (const auto& h = lines.horizontal) {
        picLine1->setGeometry(toPixels(h->left), toPixels(h->top), toPixels(h->width), 1);
        picLine1->show();
        picLine1->raise();
    } else {
        picLine1->hide();
    }
    if (const auto& v = lines.vertical) {
        picLine2->setGeometry(toPixels(v->left), toPixels(v->top), 1, toPixels(v->height));
        picLine2->show();
        picLine2->raise();
    } else {
        picLine2->hide();
    }
}

CrosshairArea frmMain::crosshairArea() const {
    CrosshairArea area;
    area.frame = layout_.frames[static_cast<std::size_t>(layout_.currentTab - 1)];
    area.pane = layout_.rows[static_cast<std::size_t>(layout_.currentTab - 1)].pane;
    const QPoint origin = client_->mapToGlobal(QPoint(0, 0));
    area.originX = toTwips(origin.x());
    area.originY = toTwips(origin.y());
    area.twipsPerPixelX = twipsPerPixel_;
    area.twipsPerPixelY = twipsPerPixel_;
    return area;
}

}  // namespace tavrix
