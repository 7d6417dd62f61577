#include "browser/research_browser.h"

#include <cstdlib>

#include "browser/chart_pages.h"
#include "browser/symbol_entry.h"
#include "browser/text_case.h"
#include "browser/trading_notes.h"
#include "browser/url_format.h"
#include "browser/window_state.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/files.h"
#include "platform/read_report.h"
#include "platform/settings_store.h"
#include "platform/shell.h"
#include "watchlists/watch_edit.h"
#include "watchlists/watch_file.h"

namespace tavrix {

namespace {

// The captions of the Advanced Charting tab's fixed buttons.
constexpr std::array<const char*, 8> kAdvancedChartingCaptions = {
    "Signal Chart", "Detail Chart (95,96,97)", "Glance Chart (98)", "Glance Chart (99)", "", "", "", ""};

constexpr const char* kSelectWatchlist = "Please select a watchlist";

// System roots that take no symbols from the user.
bool isFilledBySystem(const TreeItem& item) {
    return item.is(kKindGroup) && isSystemRootText(item.text);
}

}  // namespace

// Forwards one pane's events with its index.
class ResearchBrowser::PaneListener final : public BrowserPaneListener {
public:
    PaneListener(ResearchBrowser& owner, int index) : owner_(owner), index_(index) {}
    void statusTextChange(const std::string& text) override { owner_.paneStatusText(index_, text); }
    void progressChange(int progress, int maximum) override { owner_.paneBusy(index_, progress != maximum); }
    void downloadBegin() override { owner_.paneBusy(index_, true); }
    void downloadComplete() override { owner_.paneBusy(index_, false); }
    void navigateComplete(const std::string&) override { owner_.paneNavigateComplete(index_); }
    bool beforeNavigate(const std::string& url) override { return owner_.paneBeforeNavigate(index_, url); }
    bool newWindow(const std::string&) override { return owner_.paneNewWindow(index_); }
    void documentComplete(const std::string&) override { owner_.paneDocumentComplete(index_); }
    bool documentEvent(const DomEvent& event) override { return owner_.paneDocumentEvent(index_, event); }

private:
    ResearchBrowser& owner_;
    int index_;
};

ResearchBrowser::ResearchBrowser(BrowserServices services, MainView& view, std::array<BrowserPane*, kPaneCount> panes)
    : services_(std::move(services)),
      view_(view),
      panes_(panes),
      links_(services_.folder, services_.serverBase) {
    remote_.systemLibraryList = defaultSystemLibraryList();
    for (int i = 0; i < kPaneCount; ++i) {
        listeners_[static_cast<std::size_t>(i)] = std::make_unique<PaneListener>(*this, i);
        pane(i).setListener(listeners_[static_cast<std::size_t>(i)].get());
    }
}

ResearchBrowser::~ResearchBrowser() {
    for (BrowserPane* p : panes_) p->setListener(nullptr);
}

// ---------------------------------------------------------------- start-up

bool ResearchBrowser::startUp() {
    prepareLoad();
    requestConfiguration();
    if (!loadTables()) return false;
    blankPanes();
    navigateStartPages();
    return true;
}

void ResearchBrowser::prepareLoad() {
    currentTab_ = 1;
    blankPanes();
    for (std::string* pu : {&remote_.values.PU1, &remote_.values.PU2, &remote_.values.PU3, &remote_.values.PU4,
                            &remote_.values.PU5, &remote_.values.PU6, &remote_.values.PU7})
        pu->clear();
    view_.setKillPopupChecked(readPopupBlocking(services_.settings));
}

bool ResearchBrowser::requestConfiguration() {
    favorites_ = readFavoritePages(services_.settings, services_.serverBase);
    return requestRemoteConfiguration(remote_, services_.fetcher, services_.events, services_.dialogs,
                                      services_.serverBase);
}

bool ResearchBrowser::loadTables() {
    if (!remote_.accepted || remote_.values.URL.empty()) return false;
    links_.takeChartLinks(remote_.values);
    storedFileNotices_ = links_.loadAtStartUp();
    for (std::string& notice :
         buildWatchTree(tree_, services_.folder, [this](int entry) { return links_.linkName(entry); }, &services_.events))
        storedFileNotices_.push_back(std::move(notice));
    tablesLoaded_ = true;
    return true;
}

void ResearchBrowser::navigateStartPages() {
    const RemoteConfig& v = remote_.values;
    pane(0).navigate(v.UR2 == "GOHOME" ? favorites_.home : v.URL);
    const std::array<const std::string*, 6> starts{&v.PU2, &v.PU3, &v.PU4, &v.PU5, &v.PU6, &v.PU7};
    for (std::size_t i = 0; i < starts.size(); ++i)
        if (!starts[i]->empty()) pane(static_cast<int>(i) + 1).navigate(*starts[i]);
}

bool ResearchBrowser::activated() {
    // Decided before the message box, which may activate the window again.
    const bool first = firstActivation_;
    firstActivation_ = false;
    if (first) {
        std::vector<std::string> notices = services_.settings.readNotices();
        notices.insert(notices.end(), storedFileNotices_.begin(), storedFileNotices_.end());
        if (!notices.empty()) warn(noticeText(notices));
    }
    if (!remote_.values.MSG.empty()) {
        const std::string message = remote_.values.MSG;
        remote_.values.MSG.clear();
        warn(message);
    }
    if (first && !remote_.accepted) {
        services_.shell.openUrl(defaultHomePage(services_.serverBase));
        return true;
    }
    return false;
}

void ResearchBrowser::shutDown() {
    releasePageHooks();
    if (!tablesLoaded_) return;
    // A failed write keeps the earlier file; the results say which file and why.
    const files::WriteResult watchSave = saveWatchFile(tree_, files::programPath(services_.folder, "watch.dat"));
    const std::vector<files::WriteResult> linkSaveFailures = links_.saveAll();
}

// ---------------------------------------------------------------- tabs and panes

std::array<std::string, 8> ResearchBrowser::buttonCaptions(int tab) const {
    std::array<std::string, 8> captions;
    for (int b = 0; b < 8; ++b) {
        const auto i = static_cast<std::size_t>(b);
        if (tab == kAdvancedChartingTab) {
            captions[i] = kAdvancedChartingCaptions[i];
        } else if (const LinkEntry* entry = links_.quickLinkEntry(tab, b)) {
            captions[i] = entry->name;
        }
    }
    return captions;
}

void ResearchBrowser::blankPanes() {
    for (BrowserPane* p : panes_) p->navigate("about:blank");
}

void ResearchBrowser::tabShown() {
    const std::string location = currentPane().locationURL();
    view_.setAddressText(showableAddress(location) ? location : std::string());
    attachPageHooks(currentTab_ - 1);
    view_.setBusyPicture(currentPane().busy());
    currentPane().setFocus();
}

// ---------------------------------------------------------------- symbol entry

void ResearchBrowser::processSymbol(const std::string& pppSymbol) {
    view_.setBusyPointer(true);
    if (view_.treeCollapsed()) view_.hideFloatingTree();
    const int tab = currentTab_ - 1;
    const int button = selectedQuickLink(view_.quickLinkButtons(tab));
    const LinkEntry* link = tab == kAdvancedChartingTab ? nullptr : links_.quickLinkEntry(tab, button);
    const std::string symbol = link ? symbolForLink(pppSymbol, link->attributes) : toUpperAscii(pppSymbol);

    if (tab == kAdvancedChartingTab) {
        switch (button) {
            case 0:
                if (tools.procSignalChart) tools.procSignalChart(symbol);
                break;
            case 1: showDetailChart(symbol, tab); break;
            case 2: showGlanceChart(98, symbol, tab); break;
            case 3: showGlanceChart(99, symbol, tab); break;
            default: break;
        }
    } else if (link) {
        if (isImageLink(link->attributes)) {
            showGlanceChart(static_cast<int>(link - links_.library.data()), symbol, tab);
        } else {
            pane(tab).navigate(substituteSymbol(link->url, symbol));
        }
    }
    currentPane().setFocus();
    view_.setBusyPointer(false);
}

std::string ResearchBrowser::currentSymbolRule() {
    if (view_.treeCollapsed()) view_.hideFloatingTree();
    const std::string box = toUpperAscii(view_.symbolBoxText());
    view_.setSymbolBoxText(box);
    return currentSymbol(box, tree_);
}

void ResearchBrowser::goClicked() { processSymbol(currentSymbolRule()); }

void ResearchBrowser::symbolBoxEnter() {
    if (view_.treeCollapsed()) view_.hideFloatingTree();
    const std::string box = trimText(toUpperAscii(view_.symbolBoxText()));
    view_.setSymbolBoxText(box);
    if (!box.empty()) processSymbol(box);
}

void ResearchBrowser::openLinkWithSymbol(const std::string& url, const std::string& symbol) {
    const std::string chosen = symbol.empty() ? currentSymbolRule() : symbol;
    currentPane().navigate(replaceAll(url, "MSFT", trimText(toUpperAscii(chosen))));
    currentPane().setFocus();
}

void ResearchBrowser::showGlanceChart(int linkNumber, const std::string& symbols, int pane) {
    const std::vector<std::string> items = glanceChartItems(symbols);
    const LinkEntry* link = linkNumber >= 0 && linkNumber < kLinkCount ? &links_.library[static_cast<std::size_t>(linkNumber)] : nullptr;
    const std::string url = link ? trimText(link->url) : std::string();
    const std::string item = "Link Library Item-#" + std::to_string(linkNumber);
    if (url.empty()) {
        warn(item + " is not defined, cannot show Glance-Chart");
        return;
    }
    if (items.size() > 1 && !isImageLink(link->attributes)) {
        warn(item + " is not IMAGE URL, cannot show Multiple Stocks Glance-Chart");
        return;
    }
    if (symbols.empty()) {
        warn("Please select (check) multiple stock symbols in watchlist tree");
        return;
    }
    writeGeneratedPage(glanceChartPage(url, items, services_.random), pane);
}

void ResearchBrowser::showDetailChart(const std::string& symbol, int pane) {
    if (symbol.find('+') != std::string::npos) {
        warn("Detail-Chart is not for Multiple Stocks. Please select only one stock (eg. Double click a watchlist symbol)");
        return;
    }
    std::vector<std::string> urls;
    for (int n : {95, 96, 97}) urls.push_back(trimText(links_.library[static_cast<std::size_t>(n)].url));
    writeGeneratedPage(detailChartPage(urls, symbol, services_.random), pane);
}

void ResearchBrowser::writeGeneratedPage(const std::vector<std::string>& lines, int index) {
    const std::string path = files::programPath(services_.folder, kGeneratedPage);
    // Showing the page of an earlier request would mislead.
    if (const files::WriteResult written = files::writeTextLines(path, lines); !written) return warn(written.message());
    this->pane(index).navigate(path);
}

// ---------------------------------------------------------------- tree events

void ResearchBrowser::nodeClick(TreeItem* item) { tree_.select(item); }

void ResearchBrowser::nodeCheckChanged(TreeItem* item, bool checked) {
    checkJustHandled_ = true;
    if (!item) return;
    view_.setSymbolBoxText("");
    nodeCheck(tree_, item, checked);
    view_.refreshTree();
}

void ResearchBrowser::treeDoubleClick() {
    TreeItem* item = selectedItem();
    if (!item) return;
    view_.setBusyPointer(true);
    const bool empty = item->children.empty();
    if (item->is(kKindSubgroup) && isExchangeListText(item->text) && empty) {
        if (tools.refreshSystemWatchlist) tools.refreshSystemWatchlist(item);
    } else if (item->is(kKindSymbol)) {
        view_.setSymbolBoxText("");
        processSymbol(item->text);
    } else if (item->isList() && empty) {
        const std::string digits = item->kind.size() >= 2 ? item->kind.substr(item->kind.size() - 2) : std::string();
        if (digits >= "00" && digits <= "99" && tools.refreshSystemWatchlist) tools.refreshSystemWatchlist(item);
    }
    view_.refreshTree();
    view_.setBusyPointer(false);
}

void ResearchBrowser::treeMouseUp(bool rightButton) {
    if (checkJustHandled_) {
        checkJustHandled_ = false;
        return;
    }
    if (rightButton && tools.historicalQuotesOpen && tools.historicalQuotesOpen() && tools.showHistoricalQuotes) {
        tools.showHistoricalQuotes();
        return;
    }
    view_.setSymbolBoxText("");
    if (!selectedItem()) return;
    const MenuSymbol menu = menuSymbolOf(selectedItem());
    if (menu.toSymbolBox) view_.setSymbolBoxText(menu.symbol);
    if (rightButton && tools.showWatchlistMenu) tools.showWatchlistMenu(menu.symbol);
}

// ---------------------------------------------------------------- page events

void ResearchBrowser::releasePageHooks() {
    for (BrowserPane* p : panes_) p->setDocumentHooks(false);
}

void ResearchBrowser::attachPageHooks(int index) {
    releasePageHooks();
    pane(index).setDocumentHooks(true);
}

void ResearchBrowser::killPopupClicked() { storePopupBlocking(services_.settings, view_.killPopupChecked()); }

void ResearchBrowser::paneStatusText(int index, const std::string& text) {
    if (index == currentTab_ - 1) view_.setStatusText(text);
}

void ResearchBrowser::paneBusy(int index, bool busy) {
    if (index == currentTab_ - 1) view_.setBusyPicture(busy);
}

void ResearchBrowser::paneNavigateComplete(int index) {
    paneBusy(index, false);
    // The engine may report the new address only after the page finished
    // loading; the address box and the hooks then follow it here.
    if (index == currentTab_ - 1 && !pane(index).busy() && pane(index).readyState() == 4) paneDocumentComplete(index);
}

bool ResearchBrowser::paneBeforeNavigate(int index, const std::string& url) {
    if (index != currentTab_ - 1) return true;
    if (showableAddress(url)) view_.setAddressText(url);
    view_.setBusyPicture(true);
    return true;
}

bool ResearchBrowser::paneNewWindow(int /*index*/) {
    const bool allowed = popups_.newWindowRequested(view_.killPopupChecked());
    if (!allowed) {
        view_.setKillPopupCaption(popups_.caption());
        services_.shell.beep();
    }
    return allowed;
}

void ResearchBrowser::paneDocumentComplete(int index) {
    if (index != currentTab_ - 1) return;
    const std::string location = pane(index).locationURL();
    if (showableAddress(location)) {
        bool listed = false;
        for (const std::string& entry : view_.addressEntries()) listed = listed || equalsIgnoreCase(entry, location);
        if (!listed) view_.addAddressEntry(location);
        view_.setAddressText(location);
    } else {
        view_.setAddressText("");
    }
    attachPageHooks(index);
    view_.setBusyPicture(false);
}

bool ResearchBrowser::paneDocumentEvent(int index, const DomEvent& event) {
    if (index != currentTab_ - 1) return true;
    if (event.type == "mouseout") {
        view_.showCrosshair({});
        return true;
    }
    if (view_.treeCollapsed()) view_.hideFloatingTree();
    const bool readWebOpen = tools.readWebOpen && tools.readWebOpen();
    const PageEventOutcome outcome =
        popups_.pageEvent(event, view_.killPopupChecked(), readWebOpen, view_.crosshairArea());
    if (outcome.crosshair) view_.showCrosshair(*outcome.crosshair);
    if (outcome.readWebLink) {
        clickedLink_ = *outcome.readWebLink;
        if (tools.readWebLink) tools.readWebLink(clickedLink_);
        services_.events.processEvents();
    }
    return outcome.result;
}

// ---------------------------------------------------------------- address box

void ResearchBrowser::addressChosen(const std::string& text) {
    currentPane().navigate(text);
    currentPane().setFocus();
}

void ResearchBrowser::addressEnter(const std::string& text) {
    const std::string address = trimText(text);
    if (address.empty()) return;
    currentPane().navigate(address);
    bool listed = false;
    for (const std::string& entry : view_.addressEntries()) listed = listed || entry == address;
    if (!listed) view_.addAddressEntry(address);
    currentPane().setFocus();
}

void ResearchBrowser::addressEscape() {
    const std::string location = currentPane().locationURL();
    view_.setAddressText(validURLformat(location) ? location : std::string());
}

// ---------------------------------------------------------------- toolbar

bool ResearchBrowser::toolbarCommandAvailable(const std::string& key) const {
    if (key == "RefWatchList") return static_cast<bool>(tools.refreshSystemWatchlist);
    if (key == "MngWatchList") return static_cast<bool>(tools.manageWatchlists);
    if (key == "ReadSymbol") return static_cast<bool>(tools.showReadWeb);
    if (key == "Favorite") return static_cast<bool>(tools.showFavoriteMenu);
    if (key == "SignalChart") return static_cast<bool>(tools.showStrategyDialog);
    if (key == "ChartAnalyzer") return static_cast<bool>(tools.showChartAnalyzer);
    if (key == "MktMap") return static_cast<bool>(tools.showMarketMap);
    if (key == "HistQT") return static_cast<bool>(tools.showHistoricalQuotes);
    if (key == "Setup") return static_cast<bool>(tools.showSetup);
    return true;
}

void ResearchBrowser::toolbarCommand(const std::string& key) {
    TreeItem* item = selectedItem();
    if (key == "RefWatchList") {
        if (!item) return warn(kSelectWatchlist);
        if (!item->isList() && !item->is(kKindSubgroup)) return warn("Cannot refresh - " + item->text);
        if (tools.refreshSystemWatchlist) tools.refreshSystemWatchlist(item);
        view_.refreshTree();
    } else if (key == "MngWatchList") {
        if (tools.manageWatchlists) tools.manageWatchlists();
        view_.refreshTree();
    } else if (key == "ReadSymbol") {
        if (equalsIgnoreCase(currentPane().locationURL(), "about:blank") || currentPane().locationURL().empty())
            return warn("This function can automatically read stock symbols from webpage into watchlist. Currently "
                        "there is nothing on browser screen to read from, please navigate to some site first");
        clickedLink_ = {};
        if (tools.showReadWeb) tools.showReadWeb();
        attachPageHooks(currentTab_ - 1);
    } else if (key == "AddSymbol") {
        if (!item) return warn(kSelectWatchlist);
        if (isFilledBySystem(*item) || item->isList()) return warn("Cannot add symbol to - " + item->text);
        addSymbols(tree_, services_.dialogs);
        view_.refreshTree();
    } else if (key == "AddWatchList") {
        const bool scan = item && (item->isList() || (item->is(kKindGroup) && item->text == kScanRoot));
        if (scan && tools.addScanWatchlist) tools.addScanWatchlist();
        else addWatchlist(tree_, services_.dialogs, kKindGroup);
        view_.refreshTree();
    } else if (key == "Delete") {
        deleteSelectedItem(tree_, services_.dialogs);
        view_.refreshTree();
    } else if (key == "Back") {
        currentPane().goBack();
    } else if (key == "Forward") {
        currentPane().goForward();
    } else if (key == "Stop") {
        currentPane().stop();
    } else if (key == "Refresh") {
        const bool signalChartPage = currentTab_ - 1 == kAdvancedChartingTab &&
                                     selectedQuickLink(view_.quickLinkButtons(kAdvancedChartingTab)) == 0 &&
                                     !validURLformat(currentPane().locationURL());
        if (signalChartPage && tools.redrawSignalChart) tools.redrawSignalChart();
        else currentPane().refresh();
    } else if (key == "Home") {
        if (!favorites_.home.empty()) currentPane().navigate(favorites_.home);
    } else if (key == "Favorite") {
        if (tools.showFavoriteMenu) tools.showFavoriteMenu();
    } else if (key == "SignalChart") {
        view_.selectTab(kAdvancedChartingTab + 1);
        view_.selectQuickLink(kAdvancedChartingTab, 0);
        if (tools.showStrategyDialog) tools.showStrategyDialog();
    } else if (key == "ChartAnalyzer") {
        if (tools.showChartAnalyzer) tools.showChartAnalyzer();
    } else if (key == "MktMap") {
        if (tools.showMarketMap) tools.showMarketMap();
    } else if (key == "HistQT") {
        if (tools.showHistoricalQuotes) tools.showHistoricalQuotes();
    } else if (key == "Setup") {
        if (tools.showSetup) tools.showSetup();
    } else if (key == "Help") {
        currentPane().navigate(services_.serverBase + "/help.htm");
    }
}

void ResearchBrowser::signalChartMenu(int item) {
    if (item < 1 || item > 6 || !tools.signalChartAtFrequency) return;
    view_.selectTab(kAdvancedChartingTab + 1);
    view_.selectQuickLink(kAdvancedChartingTab, 0);
    std::string symbol = trimText(view_.symbolBoxText());
    if (symbol.empty() && tools.lastChartedSymbol) symbol = tools.lastChartedSymbol();
    if (symbol.empty() && selectedItem() && selectedItem()->is(kKindSymbol)) symbol = selectedItem()->text;
    if (symbol.empty()) symbol = kDefaultSymbol;
    tools.signalChartAtFrequency(item - 1, symbol);
}

void ResearchBrowser::viewTradingNotes() {
    const files::WriteResult notes = ensureTradingNotes(services_.folder);
    if (!notes) return warn(notes.message());
    currentPane().navigate(notes.path);
}

void ResearchBrowser::editTradingNotes() {
    const files::WriteResult notes = ensureTradingNotes(services_.folder);
    if (!notes) return warn(notes.message());
    const std::string& path = notes.path;
    const auto command = textEditorCommand(path, [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (!value || !*value) return std::nullopt;
        return std::string(value);
    });
    if (command) services_.shell.startProgram(command->program, command->arguments, false);
    else services_.shell.openFile(path);
}

void ResearchBrowser::warn(const std::string& text) { services_.dialogs.message(text, MessageIcon::Warning); }

}  // namespace tavrix
