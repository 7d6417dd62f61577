/*
 * Ties the main window's view, seven browser panes and the shared services together, carrying them
 * through start-up, tab changes, idle view release and shut-down. Construction starts listening to
 * the panes and binds the commands. startUp resets the window, requests the remote configuration
 * and loads the link and watch tables. It then queues each pane's start page, loading only the
 * current one. Hidden panes release their views after a number of idle minutes, and pageWhenShown_
 * keeps their address until the tab is shown again. Saving writes each table separately and
 * returns the paths that failed.
 */
#include "browser/research_browser.h"

#include "browser/configured_links.h"
#include "browser/url_format.h"
#include "browser/window_state.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/read_report.h"
#include "platform/settings_store.h"
#include "platform/shell.h"
#include "platform/text_util.h"
#include "watchlists/watch_file.h"

namespace tavrix {

namespace {

// The captions of the Advanced Charting tab's fixed buttons.
constexpr std::array<const char*, 8> kAdvancedChartingCaptions = {
    "Signal Chart", "Detail Chart (95,96,97)", "Glance Chart (98)", "Glance Chart (99)", "", "", "", ""};

}  // namespace

ResearchBrowser::ResearchBrowser(BrowserServices services, MainView& view, std::array<BrowserPane*, kPaneCount> panes)
    : services_(std::move(services)),
      view_(view),
      panes_(panes),
      links_(services_.folder, services_.serverBase),
      symbols_(*this),
      treeEvents_(*this),
      pageHooks_(*this),
      address_(*this),
      hubCommands_(*this) {
    // Until the server answers, the link menus show the offline list.
    remote_.systemLibraryList = defaultSystemLibraryList();
    pageHooks_.listen();
    hubCommands_.bindAll();
}

ResearchBrowser::~ResearchBrowser() { pageHooks_.stopListening(); }

// ---------------------------------------------------------------- start-up

bool ResearchBrowser::startUp() {
    // The order matters: tables load only after the configuration is accepted with a start page.
    // requestConfiguration's result goes unchecked here because loadTables tests remote_.accepted
    // itself. If loading fails, false is returned before any start page is navigated.
    prepareLoad();
    requestConfiguration();
    if (!loadTables()) return false;
    blankPanes();
    navigateStartPages();
    return true;
}

void ResearchBrowser::prepareLoad() {
    currentTab_ = 0;
    blankPanes();
    pageWhenShown_.fill({});
    // Clears start pages from a previous load, so a reply that lacks them leaves those panes
    // without a start page.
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
    // Without an acknowledgement or a start page URL, nothing loads and tablesLoaded_ stays false,
    // so later saves write nothing.
    if (!remote_.accepted || remote_.values.URL.empty()) return false;
    links_.takeChartLinks(remote_.values);
    storedFileNotices_ = links_.loadAtStartUp();
    refreshConfiguredLinks(links_.library, services_.serverBase, links_.chartLinkUrls);
    // Notices from building the watch tree join the link-table notices, which are shown on first
    // activation.
    for (std::string& notice : buildWatchTree(
             tree_, services_.folder, services_.serverBase, [this](int entry) { return links_.linkName(entry); },
             &services_.events))
        storedFileNotices_.push_back(std::move(notice));
    tablesLoaded_ = true;
    return true;
}

void ResearchBrowser::navigateStartPages() {
    const RemoteConfig& v = remote_.values;
    // Pane 0 opens the favorite home page when UR2 is "GOHOME", otherwise URL; panes 1-6 take
    // PU2-PU7.
    const std::array<const std::string*, kPaneCount> starts{
        v.UR2 == "GOHOME" ? &favorites_.home : &v.URL, &v.PU2, &v.PU3, &v.PU4, &v.PU5, &v.PU6, &v.PU7};
    for (std::size_t i = 0; i < starts.size(); ++i) pageWhenShown_[i] = *starts[i];
    // The shown pane loads at once; pane 0 even an empty start page ("GOHOME" without a home page).
    const auto current = static_cast<std::size_t>(currentTab_);
    // startUp calls this after prepareLoad has set currentTab_ to 0, so pane 0 loads now and the
    // other panes wait for showPane.
    if (currentTab_ == 0 || !pageWhenShown_[current].empty()) pane(currentTab_).navigate(pageWhenShown_[current]);
    // Cleared so that showPane does not load the same page a second time.
    pageWhenShown_[current].clear();
}

bool ResearchBrowser::activated() {
    // Decided before the message box, which may activate the window again.
    const bool first = firstActivation_;
    firstActivation_ = false;
    if (first) {
        std::vector<std::string> notices = services_.settings.readNotices();
        notices.insert(notices.end(), storedFileNotices_.begin(), storedFileNotices_.end());
        // Notices from settings come before those stored while loading files.
        if (!notices.empty()) warn(noticeText(notices));
    }
    // Each activation shows MSG once and clears it, so later activations skip it until a new
    // configuration sets it.
    if (!remote_.values.MSG.empty()) {
        const std::string message = remote_.values.MSG;
        remote_.values.MSG.clear();
        warn(message);
    }
    if (first && !remote_.accepted) {
        // On first activation with an unaccepted configuration, the default home page opens
        // through the shell and true is returned.
        services_.shell.openUrl(defaultHomePage(services_.serverBase));
        return true;
    }
    return false;
}

std::vector<std::string> ResearchBrowser::shutDown() {
    closeTools();
    pageHooks_.release();
    // Tools are closed and hooks released even when the tables never loaded; only the saving is
    // skipped.
    if (!tablesLoaded_) return {};
    return saveTables(true);
}

std::vector<std::string> ResearchBrowser::saveLinkTables() {
    if (!tablesLoaded_) return {};
    return saveTables(false);
}

std::vector<std::string> ResearchBrowser::saveTables(bool withWatchlists) {
    // Each table on its own, so one that fails does not keep the others from being written.
    std::vector<files::WriteResult> saves;
    if (withWatchlists) saves.push_back(saveWatchFile(tree_, files::programPath(services_.folder, "watch.dat")));
    saves.push_back(links_.saveTabTitles());
    saves.push_back(links_.saveLinkLibrary());
    saves.push_back(links_.saveQuickLinks());
    std::vector<std::string> failed;
    std::string text;
    // Example: if only the link library fails, failed holds its path and the warning lists its
    // message, while the other tables are still written.
    for (const files::WriteResult& save : saves)
        if (!save) {
            failed.push_back(save.path);
            text += "\n" + save.message();
        }
    if (!failed.empty()) warn("These files could not be written; the previous versions are kept:" + text);
    return failed;
}

bool ResearchBrowser::saveWatchlists() {
    // When nothing was loaded there is nothing to lose, so this reports success.
    if (!tablesLoaded_) return true;
    return saveWatchFile(tree_, files::programPath(services_.folder, "watch.dat")).ok();
}

// ---------------------------------------------------------------- tabs and panes

std::array<std::string, 8> ResearchBrowser::buttonCaptions(int tab) const {
    std::array<std::string, 8> captions;
    for (int b = 0; b < 8; ++b) {
        const auto i = static_cast<std::size_t>(b);
        if (tab == kAdvancedChartingTab) {
            // The Signal Chart button waits for the signal chart.
            if (b != 0 || signalCharts_) captions[i] = kAdvancedChartingCaptions[i];
        } else if (const LinkEntry* entry = links_.quickLinkEntry(tab, b)) {
            captions[i] = entry->name;
        }
    }
    return captions;
}

void ResearchBrowser::blankPanes() {
    for (BrowserPane* p : panes_)
        if (p->viewMade()) p->navigate("about:blank");
}

void ResearchBrowser::showPane(int tab) {
    const auto t = static_cast<std::size_t>(tab);
    // Reset so that the idle count starts over when the tab is hidden again.
    minutesHidden_[t] = 0;
    BrowserPane& shown = pane(tab);
    // A pane asked to load a page while hidden made its view then: that page stays.
    if (!shown.viewMade()) shown.navigate(pageWhenShown_[t].empty() ? std::string("about:blank") : pageWhenShown_[t]);
    pageWhenShown_[t].clear();
}

void ResearchBrowser::minutePassed(int minutes) {
    if (minutes <= 0) return;
    for (int tab = 0; tab < kPaneCount; ++tab) {
        const auto t = static_cast<std::size_t>(tab);
        BrowserPane& p = pane(tab);
        if (tab == currentTab_ || !p.viewMade()) continue;
        // Counts calls per hidden pane: with minutes 30, the view is released on the thirtieth
        // call since the tab was last shown.
        if (++minutesHidden_[t] < minutes) continue;
        const std::string location = p.locationURL();
        // A page whose address is neither a valid URL nor about:blank keeps its view, since it
        // could not be restored from its address.
        if (!validURLformat(location) && !text::equalsNoCase(location, "about:blank")) continue;
        // about:blank is stored as empty, which showPane turns back into about:blank.
        pageWhenShown_[t] = validURLformat(location) ? location : std::string();
        p.releaseView();
    }
}

void ResearchBrowser::tabShown() {
    showPane(currentTab_);
    const std::string location = currentPane().locationURL();
    view_.setAddressText(showableAddress(location) ? location : std::string());
    // The document hooks move to the newly shown pane.
    pageHooks_.attach(currentTab_);
    view_.setBusyPicture(currentPane().busy());
    currentPane().setFocus();
}

// ---------------------------------------------------------------- tools and services

bool ResearchBrowser::registerTool(std::string_view key, ToolWindow& tool) {
    // Command binding comes first, and a key it refuses is not stored. A key already present has
    // its tool replaced, so each key appears only once.
    if (!hubCommands_.bindTool(key, tool)) return false;
    for (auto& [k, t] : tools_)
        if (k == key) {
            t = &tool;
            return true;
        }
    tools_.emplace_back(std::string(key), &tool);
    return true;
}

ToolWindow* ResearchBrowser::tool(std::string_view key) const {
    for (const auto& [k, t] : tools_)
        if (k == key) return t;
    return nullptr;
}

void ResearchBrowser::treeWidthChanged(int treeWidth) {
    // Only open tools are told the new width.
    for (const auto& entry : tools_)
        if (entry.second->isOpen()) entry.second->treeWidthChanged(treeWidth);
}

void ResearchBrowser::putAwayTools() {
    for (const auto& entry : tools_)
        if (entry.second->isOpen()) entry.second->putAway();
}

void ResearchBrowser::closeTools() {
    // close is called on every registered tool, open or not.
    for (const auto& entry : tools_) entry.second->close();
}

void ResearchBrowser::setSignalCharts(SignalCharts* charts) {
    signalCharts_ = charts;
    // The commands are rebound after each service change so they use the new pointer, null
    // included.
    hubCommands_.bindAll();
}

void ResearchBrowser::setSystemWatchlists(SystemWatchlists* lists) {
    systemWatchlists_ = lists;
    hubCommands_.bindAll();
}

void ResearchBrowser::setLinkMenus(LinkMenus* menus) {
    linkMenus_ = menus;
    hubCommands_.bindAll();
}

FavoriteMenu& ResearchBrowser::attachLinkMenus(LinkMenuPresenter& presenter) {
    HubContext& context = *this;
    // The menus are owned by this object and handed to setLinkMenus, which rebinds the commands.
    ownLinkMenus_ = std::make_unique<FavoriteMenu>(context, presenter);
    setLinkMenus(ownLinkMenus_.get());
    return *ownLinkMenus_;
}

SystemWatchlistService& ResearchBrowser::attachSystemWatchlists(ReadWebWindow& readWeb, const Clock& clock,
                                                                SystemWatchlistService::ChooseScanLink choose) {
    HubContext& context = *this;
    // Owned by this object like the link menus, and registered through setSystemWatchlists so the
    // commands are rebound.
    ownSystemWatchlists_ = std::make_unique<SystemWatchlistService>(context, readWeb, clock, std::move(choose));
    setSystemWatchlists(ownSystemWatchlists_.get());
    return *ownSystemWatchlists_;
}

void ResearchBrowser::warn(const std::string& text) { services_.dialogs.message(text, MessageIcon::Warning); }

}  // namespace tavrix
