/*
 * Builds the main window and serves as the research browser's view. The constructor fills each
 * service the options leave out with its own Qt one, builds the window's widgets and the
 * ResearchBrowser, and wires their signals. Layout is kept in twips in layout_: measure feeds
 * widget sizes in, clientResized recomputes it, and applyLayout places widgets in pixels through
 * twipsPerPixel_. load runs the start sequence. After that, eventFilter, changeEvent and showEvent
 * handle the splitter, floating tree, address keys, splash and first activation, and the browser
 * calls back through the MainView methods.
 */
#include "browser/ui/frm_main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <cmath>

#include "config/server_address.h"
#include "browser/toolbar.h"
#include "browser/ui/link_menu_popup.h"
#include "browser/ui/main_toolbar.h"
#include "browser/ui/quick_link_button.h"
#include "browser/ui/watch_tree_panel.h"
#include "browser/ui/watch_tree_view.h"
#include "browser/window_state.h"
#include "platform/files.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_first_frame.h"
#include "platform/qt/qt_page_fetcher.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/qt/qt_shell.h"
#include "platform/qt/qt_system.h"
#include "platform/version.h"

namespace tavrix {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

QString windowCaption() {
    return QStringLiteral("Tavrix (v") + QString::fromLatin1(kVersionText) + QStringLiteral(")");
}

}  // namespace

// The window's signal chart request, offered to the research browser.
class frmMain::ChartService final : public SignalCharts {
public:
    ChartService(SignalChartRequest& request, QuoteTable& table, std::function<void(int)> setFrequency)
        : request_(request), table_(table), setFrequency_(std::move(setFrequency)) {}
    void chart(const std::string& symbol) override { request_.procSignalChart(symbol); }
    // Redraws only when a symbol has been loaded into the table; otherwise nothing happens.
    void redraw() override {
        if (!table_.loadedSymbol.empty()) request_.procSignalChart(table_.loadedSymbol);
    }
    void chartAtFrequency(int frequency, const std::string& symbol) override {
        // The frequency is set first, so the chart that follows uses it; without a setter, the
        // chart uses whatever frequency is current.
        if (setFrequency_) setFrequency_(frequency);
        chart(symbol);
    }
    std::string lastSymbol() const override { return table_.loadedSymbol; }

private:
    SignalChartRequest& request_;
    QuoteTable& table_;
    std::function<void(int)> setFrequency_;
};

frmMain::frmMain(MainWindowOptions options, QWidget* parent) : QMainWindow(parent), options_(std::move(options)) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(windowCaption());
    // Each service left null in the options is created here and owned by an own* pointer; options_
    // then holds a plain pointer either way, so later code can dereference it.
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
    // Read from the settings store, so it must come after the settings are resolved above.
    if (options_.serverBase.empty()) options_.serverBase = serverBaseAddress(*settings_);
    if (!options_.fetcher) {
        ownFetcher_ = std::make_unique<QtPageFetcher>();
        options_.fetcher = ownFetcher_.get();
    }
    fetcher_ = options_.fetcher;
    events_ = std::make_unique<QtEventPump>();

    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    client_->setMouseTracking(true);
    client_->installEventFilter(this);
    setCentralWidget(client_);
    // logicalDpiX is pixels per inch and a twip is 1/1440 inch, so 96 dpi gives 15 twips per
    // pixel; the max keeps a zero DPI from dividing by zero.
    twipsPerPixel_ = 1440.0 / std::max(1, client_->logicalDpiX());

    // The hooks capture this and reach browser_, which is created below, so none of them may run
    // before that.
    toolbar_ = new MainToolbar(client_, this,
                               MainToolbar::Hooks{
                                   [this](const std::string& key) { runCommand(key); },
                                   [this](int item) { browser_->hubCommands().signalChartMenu(item); },
                                   [this] { return !browser_->remote().values.SRC.empty(); },
                                   [this](bool edit) {
        if (edit) browser_->hubCommands().editTradingNotes();
        else browser_->hubCommands().viewTradingNotes();
                                   },
                                   [this](const std::string& text) { setStatusText(text); },
    });
    // tabs_ must exist before browser_, which is handed the panes; the tree panel needs browser_'s
    // treeEvents, so it comes after.
    buildSymbolRow();
    tabs_ = new BrowserTabs(client_);
    tabs_->trustLocalFolder(options_.folder, options_.serverBase);
    buildAddressAndStatus();

    browser_ = std::make_unique<ResearchBrowser>(
        BrowserServices{*fetcher_, *events_, *settings_, *options_.dialogs, *options_.shell, *options_.random,
                        options_.folder, options_.serverBase},
        *this, tabs_->panes());
    layout_.readCurrentTabFrom(browser_->currentTabSource());
    tree_ = new WatchTreePanel(client_, browser_->treeEvents());
    // The browser calls this whenever its tab titles change, so the strip stays in step with them.
    browser_->links().showTabTitles = [this] { updateTabTitles(); };
    updateTabTitles();
    bindWindowCommands();
    watchSave_ = new QTimer(this);
    watchSave_->setSingleShot(true);
    watchSave_->setInterval(1000);
    // A failed write only shows a status message; the next refreshTree starts the timer again.
    connect(watchSave_, &QTimer::timeout, this, [this] {
        if (!browser_->saveWatchlists())
            setStatusText("Cannot write " + files::programPath(options_.folder, "watch.dat") +
                          "; your watchlists are written again at the next change and at exit");
    });

    connect(cmdGo, &QPushButton::clicked, this, [this] { browser_->symbols().goClicked(); });
    connect(txtSymbol, &QLineEdit::returnPressed, this, [this] { browser_->symbols().symbolBoxEnter(); });
    connect(tree_->toggleButton(), &QPushButton::clicked, this, &frmMain::toggleTree);
    connect(chkKillpop, &QCheckBox::clicked, this, [this] { browser_->pageHooks().killPopupClicked(); });
    connect(tabs_, &BrowserTabs::tabClicked, this, [this](int tab) { switchTab(tab); });
    connect(tabs_, &BrowserTabs::tabChosen, this, [this](int tab) {
        // currentChanged also fires while tabs are added during construction; it is ignored until
        // load has finished and when it names the tab already current, so a click does not switch
        // twice.
        if (loaded_ && tab != browser_->currentTab()) switchTab(tab);
    });
    connect(tabs_, &BrowserTabs::buttonClicked, this, [this] { browser_->currentPane().setFocus(); });
    connect(tabs_, &BrowserTabs::buttonDoubleClicked, this, [this] { browser_->symbols().goClicked(); });
    connect(WebAddress, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { browser_->address().chosen(WebAddress->itemText(index).toStdString()); });

    // measure sets the minimum size; the first size is 11000 by 8000 twips, about 7.6 by 5.6
    // inches.
    measure();
    resize(toPixels(11000), toPixels(8000));
}

frmMain::~frmMain() {
    // The browser goes first, then the panes, while the tab widgets still exist; the Qt parents
    // delete the widgets afterwards.
    browser_.reset();
    tabs_->releasePanes();
}

void frmMain::buildSymbolRow() {
    chkKillpop = new QCheckBox(QString::fromLatin1(kKillPopupCaption), client_);
    chkKillpop->setObjectName(QStringLiteral("chkKillpop"));
    chkKillpop->setToolTip(QStringLiteral("Check this box to block popup windows"));
    // Popup blocking starts switched on.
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
}

void frmMain::buildAddressAndStatus() {
    WebAddress = new QComboBox(client_);
    WebAddress->setObjectName(QStringLiteral("WebAddress"));
    WebAddress->setEditable(true);
    // NoInsert: Enter does not add the typed text, and entries come only through addAddressEntry,
    // which keeps them sorted.
    WebAddress->setInsertPolicy(QComboBox::NoInsert);
    WebAddress->setToolTip(QStringLiteral("Internet Address Bar"));
    // The filter sits on the line edit, which gets the key presses, rather than on the combo box.
    WebAddress->lineEdit()->installEventFilter(this);

    StatusBar1 = new QStatusBar(client_);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // panels[0] stretches with the status text; panels[1] and panels[2] are permanent on the
    // right, and panels[2] holds the busy picture.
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
        // The crosshair lines let the mouse through to whatever lies below.
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->hide();
    }
    picLine1->setObjectName(QStringLiteral("picLine1"));
    picLine2->setObjectName(QStringLiteral("picLine2"));
}

// The keyboard commands that act on the window's own widgets.
void frmMain::bindWindowCommands() {
    CommandTable& commands = browser_->commands();
    commands.bind("AddressBox", [this] {
        WebAddress->setFocus(Qt::ShortcutFocusReason);
        WebAddress->lineEdit()->selectAll();
    });
    // Wraps around: NextTab goes from the last tab to 0, and PreviousTab adds kTabs first so the
    // remainder stays non-negative; with 7 tabs, (0+7-1)%7 is 6.
    commands.bind("NextTab", [this] { switchTab((browser_->currentTab() + 1) % kTabs); });
    commands.bind("PreviousTab", [this] { switchTab((browser_->currentTab() + kTabs - 1) % kTabs); });
}

void frmMain::runCommand(const std::string& key) { browser_->commands().run(key); }

void frmMain::attachSignalChart(SignalChartParts parts) {
    constexpr int kSignalChartPane = kAdvancedChartingTab;
    chartRequest_ = std::make_unique<SignalChartRequest>(
        SignalChartServices{parts.table, parts.strategy, browser_->remote().values, *fetcher_, *events_, clock_,
                            *options_.random, *settings_, parts.dialogs, parts.picture, webBrowser(kSignalChartPane)},
        options_.folder);
    chartRequest_->hideStrategyDialog = parts.hideStrategyDialog;
    chartRequest_->chartChoices = parts.choices;
    // Looked up at use time, so the request always sees whichever tab is current then.
    chartRequest_->currentTabPane = [this]() -> BrowserPane* { return &browser_->currentPane(); };
    // The service keeps references to the request and the table; the browser gets a plain pointer,
    // and ownership stays here.
    chartService_ = std::make_unique<ChartService>(*chartRequest_, parts.table, parts.setFrequency);
    browser_->setSignalCharts(chartService_.get());
}

// Both conversions round to the nearest value: at 15 twips per pixel, 7 pixels is 105 twips, and
// 100 twips is 6.67, which rounds to 7 pixels.
int frmMain::toTwips(int px) const { return static_cast<int>(std::lround(px * twipsPerPixel_)); }
int frmMain::toPixels(int twips) const { return static_cast<int>(std::lround(twips / twipsPerPixel_)); }

void frmMain::setRect(QWidget* widget, const Rect& r) {
    widget->setGeometry(toPixels(r.left), toPixels(r.top), std::max(0, toPixels(r.width)),
                        std::max(0, toPixels(r.height)));
}

// ---------------------------------------------------------------- building

void frmMain::updateTabTitles() {
    std::array<std::string, kTabs> titles;
    // Before browser_ exists, every title is an empty string.
    if (browser_)
        for (std::size_t t = 0; t < titles.size(); ++t) titles[t] = browser_->links().tabTitles[t];
    tabs_->setTitles(titles);
}

void frmMain::showTabCaption(int tab, const std::string& stored) {
    // A tab outside 0 to kTabs-1 is ignored.
    if (tab >= 0 && tab < kTabs) tabs_->strip()->setTabText(tab, QString::fromStdString(stored));
}

// The toolbar's buttons and the "Kill Popup" box together fit the screen's
// width (less the window frame), so a small screen still shows every command.
int frmMain::toolbarRoom() const {
    const QScreen* shown = screen();
    if (!shown) return 0;
    constexpr int kFrame = 16;
    // Example: on a 1920-pixel-wide work area with a 100-pixel check box hint, 1920 - 16 - 140
    // leaves 1764 pixels for the buttons.
    return shown->availableGeometry().width() - kFrame - (chkKillpop->sizeHint().width() + 40);
}

void frmMain::measure() {
    // Every toolbar button as wide as the widest; shown ones side by side, then
    // one button's room for the "Kill Popup" box.
    const MainToolbar::Measure bar = toolbar_->arrange(browser_->commands(), toolbarRoom());
    LayoutMetrics& m = layout_.m;
    m.U = toTwips(bar.width);
    m.V = toTwips(bar.height);
    m.toolbarTop = 0;
    // The bar is two pixels taller than its buttons.
    m.toolbarHeight = toTwips(bar.height + 2);
    // The 22-pixel fallback applies only when the status bar does not exist.
    m.statusBarHeight = toTwips(StatusBar1 ? StatusBar1->sizeHint().height() : 22);
    m.symbolBoxHeight = toTwips(txtSymbol->sizeHint().height());
    // Go is its text width plus 20 pixels, but never under 36; the toggle below is its text width
    // plus 16, but never under 28.
    m.goWidth = toTwips(std::max(cmdGo->fontMetrics().horizontalAdvance(QStringLiteral("Go")) + 20, 36));
    QPushButton* toggle = tree_->toggleButton();
    m.toggleWidth = toTwips(std::max(toggle->fontMetrics().horizontalAdvance(QStringLiteral(">")) + 16, 28));
    m.addressBoxHeight = toTwips(WebAddress->sizeHint().height());
    m.toolbarButtons = bar.shown + 1;
    m.killPopupWidth = toTwips(chkKillpop->sizeHint().width() + 40);
    setMinimumSize(toPixels(layout_.minimumWidth()), toPixels(layout_.minimumHeight()));
}

void frmMain::buildTabPages(PaneReset reset) {
    // The quick-link button height is derived from the symbol box height in twips and converted to
    // pixels for the buttons.
    tabs_->buildPages(
        reset, browser_->currentTab(), [this](int tab) { return browser_->buttonCaptions(tab); },
        toPixels(quickLinkButtonHeight(layout_.m.symbolBoxHeight)), layout_);
}

void frmMain::rebuildTabPages() {
    // Keep leaves the loaded pages alone; only captions and widths change, and then the current
    // row is laid out again.
    buildTabPages(PaneReset::Keep);
    layoutQuickLinkRow(browser_->currentTab());
}

void frmMain::layoutQuickLinkRow(int tab) {
    layout_.layoutQuickLinkRow(tab);
    applyLayout();
}

// ---------------------------------------------------------------- the load

void frmMain::load() {
    // While loading_ is set, clientResized ignores resizes and saves no placement, so the setup
    // steps do not overwrite the stored window.
    loading_ = true;
    setWindowTitle(windowCaption());
    picLine1->hide();
    picLine2->hide();
    browser_->setCurrentTab(0);
    tabs_->show(0);
    for (int t = 1; t < kTabs; ++t) tabs_->frame(t)->hide();
    tabs_->frame(0)->hide();
    measure();  // tools registered since construction show their buttons
    browser_->prepareLoad();
    browser_->requestConfiguration();
    layout_.setInitialTreeWidth();
    // When the tables fail to load, the pages, tree, start pages and placement are skipped; the
    // window still lays out, closes the splash and is marked loaded, but ready is not emitted.
    if (browser_->loadTables()) {
        buildTabPages(PaneReset::Blank);
        tree_->showTree(browser_->tree());
        browser_->navigateStartPages();
        placeWindow();
    }
    loading_ = false;
    // With the setting, tabs not shown for that many minutes let their web views go.
    if (const int minutes = readHiddenTabRelease(*settings_); minutes > 0 && browser_->tablesLoaded()) {
        auto* release = new QTimer(this);
        // Fires every minute, and each tick passes the configured limit to the browser.
        release->setInterval(60 * 1000);
        connect(release, &QTimer::timeout, this, [this, minutes] { browser_->minutePassed(minutes); });
        release->start();
    }
    if (browser_->remote().values.SRV.empty()) toolbar_->clearSignalChartMenu();
    layout_.placeInitially();
    clientResized();
    closeSplashWhenDrawn();
    // Without a primary screen, a 1280 by 1024 screen is assumed; the collapse decision made here
    // is carried out at the first activation.
    const QSize screen =
        QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : QSize(1280, 1024);
    collapseAtFirstActivation_ = collapseTreeAtStart(readWatchPos(*settings_), screen.width(), screen.height());
    loaded_ = true;
    if (browser_->tablesLoaded()) emit ready();
}

void frmMain::placeWindow() {
    const WindowPlacement p = readWindowPlacement(*settings_);
    // Reset to the normal state first, so the move and resize below apply to the normal geometry
    // before any maximise.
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
    // Resizes during load are ignored until loading_ is cleared; load then calls this itself.
    if (!loaded_ && loading_) return;
    layout_.minimised = isMinimized();
    // A minimised window keeps its last layout and saves nothing.
    if (layout_.minimised) return;
    // The client size is turned into twips, because layout_ works only in twips.
    layout_.resize(toTwips(client_->width()), toTwips(client_->height()));
    applyLayout();
    // The placement is saved only outside loading, so a size set in code during load is never
    // stored.
    if (!loading_) saveState();
}

void frmMain::saveState() {
    // A maximised window stores only its size, at 0,0; a normal window stores its position and
    // size in twips; a minimised one stores nothing.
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
    toolbar_->setGeometry(0, 0, clientW, toPixels(layout_.m.toolbarHeight));
    const int checkHeight = chkKillpop->sizeHint().height();
    // Centred vertically in the toolbar: a 30-pixel toolbar and a 20-pixel check box give a top of
    // 5.
    chkKillpop->setGeometry(toPixels(layout_.killPopupLeft), (toPixels(layout_.m.toolbarHeight) - checkHeight) / 2,
                            toPixels(layout_.m.killPopupWidth), checkHeight);
    StatusBar1->setGeometry(0, clientH - toPixels(layout_.m.statusBarHeight), clientW,
                            toPixels(layout_.m.statusBarHeight));

    WatchTreeView* treeView = tree_->view();
    QPushButton* toggle = tree_->toggleButton();
    setRect(txtSymbol, layout_.symbolBox);
    setRect(cmdGo, layout_.go);
    setRect(toggle, layout_.toggle);
    // When the tree is collapsed, it is placed only while it floats visibly; a hidden floating
    // tree keeps its old geometry.
    if (layout_.treeShown) {
        setRect(treeView, layout_.tree);
        treeView->show();
    } else if (treeView->isVisible()) {
        setRect(treeView, layout_.floatingTree());
    }

    const Rect& strip = layout_.tabStrip;
    QTabBar* tabStrip = tabs_->strip();
    // The strip takes its own height, capped at the symbol box height plus 40 twips; the body
    // fills the rest of the strip rectangle below it.
    const int tabHeight = std::min(tabStrip->sizeHint().height(), toPixels(layout_.m.symbolBoxHeight + 40));
    tabStrip->setGeometry(toPixels(strip.left), toPixels(strip.top), toPixels(strip.width), tabHeight);
    tabs_->body()->setGeometry(toPixels(strip.left), toPixels(strip.top) + tabHeight, toPixels(strip.width),
                               std::max(0, toPixels(strip.height) - tabHeight));

    const int current = browser_->currentTab();
    tabs_->place(layout_, current, [this](int twips) { return toPixels(twips); });
    setRect(WebAddress, layout_.rows[static_cast<std::size_t>(current)].addressBox);

    // Stacking: frames over the strip, the address box and symbol row over frames.
    tabs_->body()->raise();
    for (int t = 0; t < kTabs; ++t) tabs_->frame(t)->raise();
    WebAddress->raise();
    txtSymbol->raise();
    cmdGo->raise();
    toggle->raise();
    // Only a floating tree is raised over the frames, and the crosshair lines go over everything.
    if (!layout_.treeShown) treeView->raise();
    picLine1->raise();
    picLine2->raise();
}

void frmMain::toggleTree() {
    if (layout_.treeShown) {
        // The stored tree position is 2 after collapsing and 1 after expanding; load reads it back
        // through readWatchPos.
        storeWatchPos(*settings_, 2);
        layout_.collapse();
        tree_->setShown(false);
    } else {
        storeWatchPos(*settings_, 1);
        layout_.expand();
        tree_->setShown(true);
    }
    applyLayout();
    txtSymbol->setFocus();
}

void frmMain::hideFloatingTree() {
    if (!layout_.treeShown) tree_->hideFloating();
}

void frmMain::switchTab(int tab) {
    if (tab < 0 || tab >= kTabs) return;
    const int before = browser_->currentTab();
    if (tab != before) {
        // The old frame is hidden first; show then displays the new frame and sets the strip
        // without firing tabChosen.
        tabs_->frame(before)->hide();
        browser_->setCurrentTab(tab);
    }
    tabs_->show(tab);
    // The layout is redone for the new tab, keeping the tree's current width when the tree is
    // shown.
    if (layout_.treeShown) layout_.layoutWithTree(layout_.tree.width);
    else layout_.layoutWithoutTree();
    applyLayout();
    browser_->tabShown();
}

bool frmMain::captureScreen() {
    const QPixmap window = client_->grab();
    const Rect& frame = layout_.currentFrame();
    const Rect& pane = layout_.currentPane();
    // The cut is the current pane offset by its frame and made 10 twips larger each way; a pane at
    // top 200 in a frame at top 600 starts 800 twips down.
    const QRect cut(toPixels(frame.left + pane.left), toPixels(frame.top + pane.top), toPixels(pane.width + 10),
                    toPixels(pane.height + 10));
    // Returns false when writing SCREEN.bmp to the program folder fails.
    return writeImage(window.copy(cut).toImage(), files::programPath(options_.folder, "SCREEN.bmp"), ImageFormat::Bmp)
        .ok();
}

// ---------------------------------------------------------------- events

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    // Until browser_ exists, events pass straight on, because widgets built in the constructor can
    // send events earlier.
    if (!browser_) return QMainWindow::eventFilter(watched, event);
    if (watched == client_) {
        if (event->type() == QEvent::Paint && !firstFrameDrawn_) {
            // The frame reaches the screen when this paint's flush ends.
            firstFrameDrawn_ = true;
            // Deferred through a zero timer so it runs after the current paint; only the first
            // paint of the client counts.
            QTimer::singleShot(0, this, [this] {
                if (splashWaiting_ && options_.closeSplash) options_.closeSplash();
                splashWaiting_ = false;
                emit drawn();
            });
        }
        if (event->type() == QEvent::Resize) {
            clientResized();
        } else if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress ||
                   event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const int x = toTwips(static_cast<int>(mouse->position().x()));
            // A left press starts a drag only when it lands on the splitter's hot zone.
            if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
                draggingSplitter_ = layout_.splitterHot(x);
            if (event->type() == QEvent::MouseButtonRelease) draggingSplitter_ = false;
            if (event->type() == QEvent::MouseMove) {
                // Dragging resizes only while the tree is docked and the left button is still
                // held, and the browser is told each new width.
                if (draggingSplitter_ && (mouse->buttons() & Qt::LeftButton) && layout_.treeShown) {
                    layout_.splitterDrag(x);
                    applyLayout();
                    browser_->treeWidthChanged(layout_.tree.width);
                }
                // While a busy cursor overrides everything, the splitter cursor is left alone.
                if (!QApplication::overrideCursor())
                    client_->setCursor(layout_.splitterHot(x) || draggingSplitter_ ? Qt::SizeHorCursor
                                                                                   : Qt::ArrowCursor);
            }
        }
        // The client's own events always go on to the client.
        return false;
    }
    if (watched == txtSymbol && (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)) {
        // The floating tree shows under the symbol box while collapsed.
        if (!layout_.treeShown && !tree_->view()->isVisible()) {
            const Rect r = layout_.floatingTree();
            tree_->showFloating(QRect(toPixels(r.left), toPixels(r.top), std::max(0, toPixels(r.width)),
                                      std::max(0, toPixels(r.height))));
        }
        return false;
    }
    if (WebAddress && watched == WebAddress->lineEdit() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            browser_->address().enter(WebAddress->currentText().toStdString());
            // Return and Escape are consumed here, so the combo box does not also handle them.
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            browser_->address().escape();
            return true;
        }
        return false;
    }
    if (watched == chkKillpop && event->type() == QEvent::MouseMove) {
        // The hint is rebuilt from the blocker's killed() value on each mouse move over the box.
        setStatusText(killPopupHint(browser_->pageHooks().popupBlocker().killed()));
        return false;
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Only a change that leaves this window active counts; losing activation does nothing.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) onActivated();
    if (event->type() == QEvent::WindowStateChange) clientResized();
}

void frmMain::closeSplashWhenDrawn() {
    if (!options_.closeSplash) return;
    // Already drawn, so the splash closes at once.
    if (firstFrameDrawn_) return options_.closeSplash();
    // Already waiting: the first paint or the timer will close the splash.
    if (splashWaiting_) return;
    splashWaiting_ = true;
    // A window that is never drawn (kept minimised) does not keep the splash up.
    QTimer::singleShot(5000, this, [this] {
        if (splashWaiting_) options_.closeSplash();
        splashWaiting_ = false;
    });
}

void frmMain::showEvent(QShowEvent* event) {
    // Sent before the window maps: until its first frame it shows its background, not black.
    if (!activatedOnce_ && !firstFrameDrawn_) fillUntilFirstFrame(this);
    QMainWindow::showEvent(event);
    // Where no window manager carries out the maximised state, the window
    // takes the screen's working area itself.
    if (!activatedOnce_)
        QTimer::singleShot(100, this, [this] {
            QScreen* screen = this->screen();
            if (!screen || !isMaximized()) return;
            const QRect area = screen->availableGeometry();
            // Leaves things as they are when the frame already nearly fills the working area,
            // within 40 pixels across and 80 down.
            if (frameGeometry().width() >= area.width() - 40 && frameGeometry().height() >= area.height() - 80) return;
            loading_ = true;  // not a change of the user's normal placement
            setGeometry(area);
            setWindowState(windowState() | Qt::WindowMaximized);
            loading_ = false;
            saveState();
        });
    // A desktop without a window manager may never activate the window; the
    // first show counts as the first activation then.
    if (!activatedOnce_)
        QTimer::singleShot(0, this, [this] {
            if (!activatedOnce_) onActivated();
        });
}

void frmMain::onActivated() {
    // inActivation_ blocks re-entry from activation events raised while this runs, and nothing
    // happens before load has finished.
    if (inActivation_ || !loaded_) return;
    inActivation_ = true;
    const bool first = !activatedOnce_;
    activatedOnce_ = true;
    closeSplashWhenDrawn();
    // When the browser returns true, the window closes; the close is deferred to the event loop,
    // so it does not happen inside this event.
    if (browser_->activated()) {
        inActivation_ = false;
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    if (lbAutoHide_) browser_->putAwayTools();
    lbAutoHide_ = true;
    // Runs only on the first activation, and only when load decided that the tree should start
    // collapsed.
    if (first && collapseAtFirstActivation_ && layout_.treeShown) toggleTree();
    inActivation_ = false;
}

void frmMain::closeEvent(QCloseEvent* event) {
    watchSave_->stop();  // the exit writes everything
    // The placement is saved only when the tables loaded.
    if (browser_->tablesLoaded()) saveState();
    browser_->shutDown();
    QMainWindow::closeEvent(event);
}

// ---------------------------------------------------------------- MainView

std::string frmMain::symbolBoxText() const { return txtSymbol->text().toStdString(); }
void frmMain::setSymbolBoxText(const std::string& text) { txtSymbol->setText(q(text)); }

void frmMain::refreshTree() {
    tree_->showTree(browser_->tree());
    // A burst of changes makes one write, a second after the first of them.
    if (!watchSave_->isActive()) watchSave_->start();
}

void frmMain::scrollTreeTo(const TreeItem* item) {
    // An item that has no widget in the view is ignored.
    if (QTreeWidgetItem* shown = tree_->view()->widgetItemOf(item)) tree_->view()->scrollToItem(shown);
}

std::array<bool, 8> frmMain::quickLinkButtons(int tab) const { return tabs_->checked(tab); }

void frmMain::selectQuickLink(int tab, int button) { tabs_->select(tab, button); }

void frmMain::selectTab(int tab) { switchTab(tab); }

void frmMain::setBusyPointer(bool busy) {
    if (busy) {
        // Busy calls nest: true, true, false keeps the wait cursor, the matching second false
        // restores it, and a false at depth 0 does nothing.
        if (busyDepth_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (busyDepth_ > 0 && --busyDepth_ == 0) {
        QApplication::restoreOverrideCursor();
    }
}

void frmMain::setStatusText(const std::string& text) { panels[0]->setText(q(text)); }
std::string frmMain::statusText() const { return panels[0]->text().toStdString(); }

void frmMain::setBusyPicture(bool busy) {
    if (busy) panels[2]->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(16, 16));
    else panels[2]->clear();
    // The property records the state on the panel, whether an icon is shown or not.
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
    // The typed text is kept and put back, because inserting an item can change the edit text.
    const QString shown = WebAddress->currentText();
    // Finds the case-insensitive insertion point: with "alpha" and "Delta", "beta" goes in at
    // index 1, and an equal entry goes in before the existing one.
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
        // Each line is shown only when the Crosshair holds it; an absent line is hidden.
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
    const int current = browser_->currentTab();
    area.frame = layout_.frames[static_cast<std::size_t>(current)];
    area.pane = layout_.rows[static_cast<std::size_t>(current)].pane;
    // The client's top-left corner in screen coordinates, converted to twips like the rectangles.
    const QPoint origin = client_->mapToGlobal(QPoint(0, 0));
    area.originX = toTwips(origin.x());
    area.originY = toTwips(origin.y());
    area.twipsPerPixelX = twipsPerPixel_;
    // One factor serves both axes, because twipsPerPixel_ comes from the horizontal DPI only.
    area.twipsPerPixelY = twipsPerPixel_;
    return area;
}

}  // namespace tavrix
