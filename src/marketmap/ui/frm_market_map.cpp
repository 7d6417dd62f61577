/*
 * A Qt window that implements MarketMapView for a MarketMap it owns. It builds the buttons, lists
 * and browser pane, and sends their signals through guarded, which counts running commands so that
 * a close arriving meanwhile waits until they end. Settings are stored when a list changes, except
 * while fillLists runs. A single-shot timer is re-armed after each automatic or manual refresh.
 * Placement works in twips from the main window and converts them to pixels with twipsPerPixel.
 */
#include "marketmap/ui/frm_market_map.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QWebEngineView>
#include <algorithm>

#include "marketmap/map_settings.h"

namespace tavrix {

namespace {

constexpr const char* kRefreshTip = "Refresh the MarketMap using most recent stock quote data";
constexpr const char* kLoadMapTip = "Load Market Symbol List from Watchlist File .wch";
constexpr const char* kWatchTip = "Use symbols in current browser window as watchlist";
constexpr const char* kAutoRefreshTip = "Refresh the map by itself every so often (never while a refresh runs)";
constexpr const char* kDocking = "Docking";
constexpr const char* kFull = "Full";

QString q(const std::string& s) { return QString::fromStdString(s); }

QPushButton* button(const char* name, const char* caption, QWidget* parent, const char* tip = nullptr) {
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    if (tip) b->setToolTip(QString::fromLatin1(tip));
    return b;
}

QComboBox* list(const char* name, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// The number of a list's chosen entry; 0 when none is chosen.
int chosenNumber(const QComboBox* box) { return box->currentIndex() < 0 ? 0 : box->currentText().toInt(); }

}  // namespace

frmMarketMap::frmMarketMap(MarketMapServices services, QWidget* parent)
    : QWidget(parent, Qt::Window), s_(std::move(services)) {
    setObjectName(QStringLiteral("frmMarketMap"));
    setWindowTitle(QString::fromLatin1(kMapCaption));
    buildControls();
    // This comes after buildControls because the map needs pane_. The cast to the private base is
    // only possible inside the class.
    map_ = std::make_unique<MarketMap>(s_.host, static_cast<MarketMapView&>(*this), *pane_);
    autoRefresh_ = new QTimer(this);
    // Single-shot, and re-armed after each run, so the interval counts from the end of a refresh,
    // which itself lets events run.
    autoRefresh_->setSingleShot(true);
    connect(autoRefresh_, &QTimer::timeout, this, [this] {
        guarded([this] { map_->autoRefreshDue(); });
        scheduleAutoRefresh();
    });
}

frmMarketMap::~frmMarketMap() {
    // Both are released before QWidget's destructor deletes the child widgets. The map goes first
    // so its destructor can still unregister from the pane.
    map_.reset();
    pane_.reset();
}

void frmMarketMap::buildControls() {
    cmdRefresh = button("cmdRefresh", "Refresh", this, kRefreshTip);
    // This caption also holds the layout state: docked() compares it with "Full".
    cmdSetup = button("cmdSetup", kDocking, this);
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* row = new QHBoxLayout(Frame1);
    row->setContentsMargins(0, 0, 0, 0);
    cmdLoadMap = button("cmdLoadMap", "Load Map", Frame1, kLoadMapTip);
    cboColCount = list("cboColCount", Frame1);
    cboFontSize = list("cboFontSize", Frame1);
    cboSortBy = list("cboSortBy", Frame1);
    // Each box as wide as its longest entry, so "Chagne %" is read whole.
    for (QComboBox* box : {cboColCount, cboFontSize, cboSortBy}) box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cboAutoRefresh = list("cboAutoRefresh", Frame1);
    cboAutoRefresh->setToolTip(QString::fromLatin1(kAutoRefreshTip));
    cmdWatch = button("cmdWatch", "Browser Watch", Frame1, kWatchTip);
    row->addWidget(cmdLoadMap);
    for (auto [caption, box] : {std::pair{"Cols:", cboColCount}, std::pair{"Font:", cboFontSize},
                                std::pair{"Sort by:", cboSortBy}, std::pair{"Auto:", cboAutoRefresh}}) {
        auto* label = new QLabel(QString::fromLatin1(caption), Frame1);
        label->setBuddy(box);
        row->addSpacing(8);
        row->addWidget(label);
        row->addWidget(box);
    }
    row->addSpacing(8);
    row->addWidget(cmdWatch);
    row->addStretch(1);

    pane_ = std::make_unique<QtBrowserPane>(this);
    // The pane is told of the program folder, where render writes the page it loads.
    pane_->trustLocalFolder(s_.host.folder);
    // This is a plain pointer to the view that pane_ owns.
    WebHeat = pane_->view();
    WebHeat->setObjectName(QStringLiteral("WebHeat"));

    connect(cmdRefresh, &QPushButton::clicked, this, [this] { refresh(); });
    connect(cmdSetup, &QPushButton::clicked, this, [this] { switchLayout(); });
    connect(cmdLoadMap, &QPushButton::clicked, this, [this] { loadMap(); });
    connect(cmdWatch, &QPushButton::clicked, this, [this] { browserWatch(); });
    connect(cboColCount, &QComboBox::currentIndexChanged, this,
            [this] { optionChosen(kColCountKey, cboColCount->currentText().toStdString()); });
    connect(cboFontSize, &QComboBox::currentIndexChanged, this,
            [this] { optionChosen(kFontSizeKey, cboFontSize->currentText().toStdString()); });
    connect(cboSortBy, &QComboBox::currentIndexChanged, this,
            [this] { optionChosen(kSortByKey, std::to_string(cboSortBy->currentIndex())); });
    connect(cboAutoRefresh, &QComboBox::currentIndexChanged, this, [this] {
        // setCurrentIndex in fillLists fires this signal. loading_ keeps those calls from writing
        // the settings back.
        if (loading_) return;
        s_.settings.set(kMapSection, kAutoRefreshKey, std::to_string(autoRefreshSeconds()));
        scheduleAutoRefresh();
    });
}

void frmMarketMap::fillLists() {
    const MapSettings stored = readMapSettings(s_.settings);
    auto fill = [](QComboBox* box, const std::vector<std::string>& entries, int chosen) {
        box->clear();
        for (const auto& e : entries) box->addItem(q(e));
        // An index of -1 leaves the box without a choice, which columns() and fontSize() read as
        // 0.
        box->setCurrentIndex(chosen);
    };
    fill(cboColCount, columnChoices(), choiceIndex(columnChoices(), stored.colCount));
    fill(cboFontSize, fontSizeChoices(), choiceIndex(fontSizeChoices(), stored.fontSize));
    fill(cboSortBy, sortChoices(), sortIndex(stored.sortBy));
    std::vector<std::string> autoCaptions;
    for (const auto& c : autoRefreshChoices()) autoCaptions.push_back(c.caption);
    // Clamping to 0 means a stored value that is not among the choices selects the first entry.
    fill(cboAutoRefresh, autoCaptions, std::max(0, autoRefreshIndex(stored.autoRefresh)));
}

void frmMarketMap::load() {
    applyLayout(false);
    loading_ = true;
    fillLists();
    loading_ = false;
    // Opening can show a warning dialog that runs events, so it goes through guarded like the
    // other commands.
    guarded([this] { map_->open(); });
    scheduleAutoRefresh();
}

void frmMarketMap::refresh() {
    guarded([this] { map_->refresh(); });
    scheduleAutoRefresh();  // the next automatic refresh counts from this one's end
}

void frmMarketMap::switchLayout() {
    guarded([this] { map_->switchLayout(); });
}
// A map loaded from a file is refreshed at once, so its changes show without a Refresh.
void frmMarketMap::loadMap() {
    guarded([this] {
        // The refresh happens only when a file was actually loaded.
        if (map_->chooseMapFile()) map_->refresh();
    });
    // Re-armed even after a cancel, which restarts the countdown.
    scheduleAutoRefresh();
}
void frmMarketMap::browserWatch() {
    guarded([this] { map_->browserWatch(); });
}

int frmMarketMap::autoRefreshSeconds() const {
    const auto choices = autoRefreshChoices();
    const int i = cboAutoRefresh->currentIndex();
    // An index outside the choices, including -1, means the automatic refresh is off.
    return i >= 0 && i < static_cast<int>(choices.size()) ? choices[static_cast<std::size_t>(i)].seconds : 0;
}

void frmMarketMap::scheduleAutoRefresh() {
    const int seconds = autoRefreshSeconds();
    if (seconds <= 0) {
        autoRefresh_->stop();
        return;
    }
    // start restarts a timer that is already running. For example, 60 seconds arms 60000 ms.
    autoRefresh_->start(seconds * 1000);
}

void frmMarketMap::optionChosen(const char* key, const std::string& value) {
    if (loading_) return;
    s_.settings.set(kMapSection, key, value);
    // The map renders again and reads the new choice back through the view.
    guarded([this] { map_->optionsChanged(); });
}

void frmMarketMap::guarded(const std::function<void()>& command) {
    // A counter rather than a flag, because commands nest: loadMap runs a refresh, and the timer
    // can fire while a refresh pumps events.
    ++running_;
    command();
    --running_;
    // Only the outermost command's end performs a close that was deferred.
    if (running_ == 0 && closePending_) {
        closePending_ = false;
        close();
    }
}

void frmMarketMap::closeEvent(QCloseEvent* e) {
    // While a command runs, the close is refused and the command is asked to stop; guarded closes
    // the window when the command ends.
    if (running_ > 0) {
        // A refresh or a wait is under way: it stops at its next step and the window closes then.
        map_->requestStop();
        closePending_ = true;
        e->ignore();
        return;
    }
    // Stopping the timer keeps an automatic refresh from starting after the window has closed.
    autoRefresh_->stop();
    e->accept();
}

// ---------------------------------------------------------------- view

void frmMarketMap::setCaption(const std::string& caption) { setWindowTitle(q(caption)); }
void frmMarketMap::setRefreshEnabled(bool enabled) { cmdRefresh->setEnabled(enabled); }
void frmMarketMap::setBusyPointer(bool busy) {
    if (busy) setCursor(Qt::WaitCursor);
    else unsetCursor();
}
// The docked layout shows "Full" on the button.
bool frmMarketMap::docked() const { return cmdSetup->text() == QLatin1String(kFull); }
int frmMarketMap::columns() const { return chosenNumber(cboColCount); }
int frmMarketMap::fontSize() const { return chosenNumber(cboFontSize); }
int frmMarketMap::sortChoice() const { return cboSortBy->currentIndex(); }
int frmMarketMap::widthPixels() const { return width(); }

// For example, with 15 twips per pixel, 1200 twips become 80 px. The result is rounded to the
// nearest pixel.
int frmMarketMap::px(int twips) const { return static_cast<int>(std::lround(twips / s_.twipsPerPixel)); }

void frmMarketMap::applyLayout(bool dock) {
    // Returning to the normal state first lets the geometry below take effect.
    if (isMinimized() || isMaximized()) showNormal();
    cmdSetup->setText(QString::fromLatin1(dock ? kFull : kDocking));
    Frame1->setVisible(!dock);
    const MainWindowFrame main = s_.mainFrame();
    const MapRect r = dock ? dockedMapPlacement(main) : fullMapPlacement(main);
    // Minimum size is the base width with a floor of 40 px, and each side below is at least that.
    const int base = std::max(px(mapBaseWidth(main)), 40);
    setMinimumSize(base, base);
    setGeometry(px(r.left), px(r.top), std::max(px(r.width), base), std::max(px(r.height), base));
    placeControls();
}

void frmMarketMap::followTree(int treeWidth) {
    // Only a docked window in its normal state follows the tree.
    if (!docked() || windowState() != Qt::WindowNoState) return;
    // It keeps standing just right of the tree as the splitter moves.
    if (s_.mainFrame) move(px(dockedMapPlacement(s_.mainFrame()).left), y());
    // The width never goes below the window's minimum width.
    resize(std::max(px(dockedWidthForTree(treeWidth)), minimumWidth()), height());
}

void frmMarketMap::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    placeControls();
}

// Buttons along the top, 20 twips apart: in the full layout Refresh and
// Docking 1.2 base widths wide with Frame1 50 twips right of them (or under
// them when it does not fit); docked, the two buttons share the width. The
// pane fills the rest 20 twips below.
void frmMarketMap::placeControls() {
    // Resize events can arrive before buildControls has created the buttons.
    if (!cmdSetup) return;
    // At 15 twips per pixel, 20 twips round to 1 px, so the 2 px floor applies.
    const int gap = std::max(px(20), 2);
    const int h = cmdRefresh->sizeHint().height();
    const int inner = width();
    int rows = 1;
    if (docked()) {
        // For example, a width of 300 with a gap of 2 gives each button (300 - 6) / 2 = 147 px.
        const int w = std::max((inner - 3 * gap) / 2, 10);
        cmdRefresh->setGeometry(gap, gap, w, h);
        cmdSetup->setGeometry(gap + w + gap, gap, w, h);
    } else {
        const int base = s_.mainFrame ? px(mapBaseWidth(s_.mainFrame())) : 0;
        // The buttons are never narrower than their own texts need.
        const int w = std::max({base * 6 / 5, cmdRefresh->sizeHint().width(), cmdSetup->sizeHint().width()});
        cmdRefresh->setGeometry(gap, gap, w, h);
        cmdSetup->setGeometry(gap + w + gap, gap, w, h);
        const int left = cmdSetup->geometry().right() + 1 + std::max(px(50), 4);
        if (Frame1->sizeHint().width() <= inner - left - gap) {
            Frame1->setGeometry(left, gap, inner - left - gap, h);
        } else {
            // Too narrow for the row beside the buttons: it goes under them
            // whole rather than squeezing its boxes below their texts.
            Frame1->setGeometry(gap, gap + h + gap, std::max(inner - 2 * gap, 0), h);
            rows = 2;
        }
    }
    // With h 24 and gap 2, one row puts the pane at 28 and two rows at 54.
    const int top = gap + rows * (h + gap);
    WebHeat->setGeometry(0, top, inner, std::max(height() - top, 0));
}

}  // namespace tavrix
