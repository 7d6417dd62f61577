#pragma once
// frmMarketMap, "Realtime MarketMap & Browser Watch": the map page in its own
// browser pane (WebHeat), the Refresh and Docking/Full buttons, and in Frame1
// Load Map, the column, font, sort and automatic refresh lists and Browser
// Watch. Non-modal; placed against the main window in the full or the docked
// layout.
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "marketmap/map_placement.h"
#include "marketmap/market_map.h"
#include "platform/qt/qt_browser_pane.h"
#include "platform/settings_store.h"

namespace tavrix {

struct MarketMapServices {
    MarketMapHost host;
    SettingsStore& settings;
    std::function<MainWindowFrame()> mainFrame;  // the main window in twips
    double twipsPerPixel = 15;
};

class frmMarketMap final : public QWidget, private MarketMapView {
    Q_OBJECT
public:
    explicit frmMarketMap(MarketMapServices services, QWidget* parent = nullptr);
    ~frmMarketMap() override;

    // The window's load: lists filled with the stored choices, the full
    // layout, then "marketmap.wch" shown.
    void load();

    // The buttons' commands.
    void refresh();
    void switchLayout();
    void loadMap();
    void browserWatch();

    MarketMap& map() { return *map_; }
    QtBrowserPane& pane() { return *pane_; }
    bool isDocked() const { return docked(); }
    // The main window's splitter moved: docked and in normal state, the map takes the tree's width + 60.
    void followTree(int treeWidth);
    // Seconds between automatic refreshes; 0 when off.
    int autoRefreshSeconds() const;

    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdSetup = nullptr;
    QFrame* Frame1 = nullptr;
    QPushButton* cmdLoadMap = nullptr;
    QComboBox* cboColCount = nullptr;
    QComboBox* cboFontSize = nullptr;
    QComboBox* cboSortBy = nullptr;
    QComboBox* cboAutoRefresh = nullptr;
    QPushButton* cmdWatch = nullptr;
    QWidget* WebHeat = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // MarketMapView.
    void setCaption(const std::string& caption) override;
    void setRefreshEnabled(bool enabled) override;
    void setBusyPointer(bool busy) override;
    bool docked() const override;
    void applyLayout(bool docked) override;
    int columns() const override;
    int fontSize() const override;
    int sortChoice() const override;
    int widthPixels() const override;

    void buildControls();
    void fillLists();
    void placeControls();
    void optionChosen(const char* key, const std::string& value);
    void scheduleAutoRefresh();
    // Runs a command that lets events run; a close asked for meanwhile happens after it.
    void guarded(const std::function<void()>& command);
    int px(int twips) const;

    MarketMapServices s_;
    std::unique_ptr<QtBrowserPane> pane_;
    std::unique_ptr<MarketMap> map_;
    QTimer* autoRefresh_ = nullptr;
    bool loading_ = false;
    int running_ = 0;
    bool closePending_ = false;
};

}  // namespace tavrix
