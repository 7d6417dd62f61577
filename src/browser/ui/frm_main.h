#pragma once
// frmMain: the research browser's main window, the shell that puts the roles
// together: the toolbar (MainToolbar), the symbol row, the watchlist tree
// (WatchTreePanel) beside the seven tabs (BrowserTabs), the shared address
// box and the status bar. The controls are placed by MainWindowLayout (in
// twips); the logic lives in ResearchBrowser and its roles.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <array>
#include <functional>
#include <memory>

#include "browser/main_layout.h"
#include "browser/main_view.h"
#include "browser/research_browser.h"
#include "browser/ui/browser_tabs.h"
#include "browser/ui/tool_host.h"
#include "chart/signal_chart_request.h"
#include "platform/qt/qt_browser_pane.h"
#include "platform/qt/qt_system.h"

namespace tavrix {

class QtDialogs;
class QtEventPump;
class QtPageFetcher;
class QtSettingsStore;
class QtShell;
class SystemRandom;
class MainToolbar;
class WatchTreePanel;
class LinkMenuService;

// The program's pieces the signal chart of the Advanced Charting tab works on;
// the window adds its own fetcher, event pump and pane 6.
struct SignalChartParts {
    const Strategy& strategy;  // owned by the strategy dialog
    QuoteTable& table;         // the one quote table
    Canvas& picture;           // the chart picture, reused from chart to chart
    Dialogs& dialogs;
    std::function<ChartChoices()> choices;  // the strategy dialog's display choices
    std::function<void()> hideStrategyDialog;
    std::function<void(int frequency)> setFrequency = {};  // the strategy dialog's frequency list, 0-5
};

// What the window runs on; anything left empty is the desktop's own.
struct MainWindowOptions {
    Dialogs* dialogs = nullptr;
    Shell* shell = nullptr;
    SettingsStore* settings = nullptr;
    Random* random = nullptr;
    // The window's page fetcher, which the start may have sent the
    // configuration request ahead on; null: the window's own.
    PageFetcher* fetcher = nullptr;
    std::string folder;                 // empty: the program folder
    std::string serverBase;             // empty: the configured server address
    std::function<void()> closeSplash;  // closes the splash window
};

// The window is the tool windows' host: they see it as a ToolHost only.
class frmMain final : public QMainWindow, public MainView, public ToolHost {
    Q_OBJECT
public:
    explicit frmMain(MainWindowOptions options = {}, QWidget* parent = nullptr);
    ~frmMain() override;

    static constexpr int kPaneCount = tavrix::kPaneCount;

    // The window's load: caption, panes, remote configuration, tables, tree,
    // tab pages, start pages, placement and the tree's first state.
    void load();
    bool loading() const { return loading_; }
    // The configuration was accepted and the link tables and tree loaded.
    bool tablesLoaded() const { return browser_->tablesLoaded(); }

    ResearchBrowser& browser() { return *browser_; }
    QtBrowserPane& webBrowser(int index) { return tabs_->pane(index); }
    MainWindowLayout& layoutState() { return layout_; }
    // What the tool windows are given.
    ToolHost& host() { return *this; }
    // Makes the signal chart part of the window (call before load()): the
    // Advanced Charting tab's Signal Chart button, the toolbar's Signal Chart
    // commands and Refresh of a chart page then draw into pane 6.
    void attachSignalChart(SignalChartParts parts);
    // A tool window under its toolbar command's key (before load(), so its
    // button shows); false when no command has the key.
    bool registerTool(std::string_view key, ToolWindow& tool) { return browser_->registerTool(key, tool); }
    // The link menus at the pointer (the toolbar's Favorite, the tree's and
    // the market map's menus), their messages through `dialogs`.
    void attachLinkMenus(Dialogs& dialogs);
    LinkMenuService* linkMenus() const { return linkMenus_.get(); }
    // The system watchlists, refreshed through ReadWeb; `choose` shows the
    // scan-link dialog over the library rows and returns the chosen entry or -1.
    void attachSystemWatchlists(ReadWebWindow& readWeb, const Clock& clock,
                                SystemWatchlistService::ChooseScanLink choose);

    void buildTabPages(PaneReset reset);
    // One tab's caption as stored ("&&" for "&"), shown at once without
    // touching the title table (Setup's caption box).
    void showTabCaption(int tab, const std::string& stored) override;
    void layoutQuickLinkRow(int tab);
    // cmdMove: collapse or expand the tree.
    void toggleTree();
    bool treeIsCollapsed() const { return !layout_.treeShown; }
    // A click on a tab (0-6).
    void switchTab(int tab);
    // The current pane's rectangle of the client area saved as "SCREEN.bmp".
    bool captureScreen();
    int toTwips(int px) const;
    int toPixels(int twips) const;

    // MainView.
    std::string symbolBoxText() const override;
    void setSymbolBoxText(const std::string& text) override;
    bool treeCollapsed() const override { return treeIsCollapsed(); }
    void hideFloatingTree() override;
    void refreshTree() override;
    std::array<bool, 8> quickLinkButtons(int tab) const override;
    void selectQuickLink(int tab, int button) override;
    void selectTab(int tab) override;
    void rebuildTabPages() override;
    void captureCurrentPane() override { captureScreen(); }
    void setBusyPointer(bool busy) override;
    void setStatusText(const std::string& text) override;
    std::string statusText() const override;
    void scrollTreeTo(const TreeItem* item) override;
    void setBusyPicture(bool busy) override;
    void setAddressText(const std::string& text) override;
    std::vector<std::string> addressEntries() const override;
    void addAddressEntry(const std::string& text) override;
    bool killPopupChecked() const override;
    void setKillPopupChecked(bool checked) override;
    void setKillPopupCaption(const std::string& caption) override;
    void showCrosshair(const Crosshair& lines) override;
    CrosshairArea crosshairArea() const override;

    // ToolHost (symbolBoxText, setSymbolBoxText, refreshTree and setStatusText above serve both).
    const std::string& programFolder() const override { return options_.folder; }
    const std::string& serverBase() const override { return options_.serverBase; }
    SettingsStore& settings() override { return *settings_; }
    PageFetcher& pageFetcher() override;
    EventPump& eventPump() override;
    Random& random() override { return *options_.random; }
    const RemoteConfig& remoteValues() const override;
    WatchTree& tree() override;
    const TreeItem* selectedTreeItem() const override;
    void openSymbol(const std::string& symbol) override;
    void chartSymbol(const std::string& symbol) override;
    std::string currentAddress() override;
    std::vector<std::string> currentPageLinks() override;
    DomLink clickedLink() const override;
    std::string marketMapMenu(const std::string& symbol) override;
    std::string chooseSystemLink() override;
    LinkTables& linkTables() override;
    FavoritePages& favoritePages() override;
    void saveLinkTables() override;
    void showMainWindow() override;
    void setAutoHide(bool on) override { lbAutoHide_ = on; }
    QWidget* dialogParent() override { return this; }
    Rect windowRect() const override;
    const MainWindowLayout& layoutState() const override { return layout_; }
    double twipsPerPixel() const override { return twipsPerPixel_; }

signals:
    // The load finished with the tables loaded and the start pages requested.
    void ready();
    // The window's first frame is on the screen.
    void drawn();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend struct MainWindowAccess;  // the tests' view of the widgets
    class ChartService;

    void buildSymbolRow();
    void buildAddressAndStatus();
    void bindWindowCommands();
    void runCommand(const std::string& key);
    void measure();
    int toolbarRoom() const;
    void applyLayout();
    void clientResized();
    void saveState();
    void placeWindow();
    void onActivated();
    void updateTabTitles();
    void setRect(QWidget* widget, const Rect& r);
    // The splash goes once the window has drawn its first frame, so that
    // between the two nothing unpainted shows.
    void closeSplashWhenDrawn();

    MainWindowOptions options_;
    std::unique_ptr<QtDialogs> ownDialogs_;
    std::unique_ptr<QtShell> ownShell_;
    std::unique_ptr<QtSettingsStore> ownSettings_;
    std::unique_ptr<SystemRandom> ownRandom_;
    std::unique_ptr<QtPageFetcher> ownFetcher_;
    PageFetcher* fetcher_ = nullptr;
    std::unique_ptr<QtEventPump> events_;
    SettingsStore* settings_ = nullptr;
    std::unique_ptr<ResearchBrowser> browser_;
    SystemClock clock_;
    std::unique_ptr<SignalChartRequest> chartRequest_;
    std::unique_ptr<ChartService> chartService_;
    std::unique_ptr<LinkMenuService> linkMenus_;

    // The widgets, each a child of the client area.
    QWidget* client_ = nullptr;
    MainToolbar* toolbar_ = nullptr;
    QCheckBox* chkKillpop = nullptr;
    QLineEdit* txtSymbol = nullptr;
    QPushButton* cmdGo = nullptr;
    WatchTreePanel* tree_ = nullptr;
    BrowserTabs* tabs_ = nullptr;
    QComboBox* WebAddress = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    std::array<QLabel*, 3> panels{};
    QFrame* picLine1 = nullptr;
    QFrame* picLine2 = nullptr;

    MainWindowLayout layout_;
    double twipsPerPixel_ = 15;
    bool lbAutoHide_ = false;
    bool loading_ = true;
    bool loaded_ = false;
    bool activatedOnce_ = false;
    bool inActivation_ = false;
    bool collapseAtFirstActivation_ = false;
    bool firstFrameDrawn_ = false;
    bool splashWaiting_ = false;  // to be closed after the first frame
    bool draggingSplitter_ = false;
    int busyDepth_ = 0;
    // watch.dat is written at most once a second after the tree changes.
    QTimer* watchSave_ = nullptr;
};

}  // namespace tavrix
