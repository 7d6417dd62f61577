/*
 * A top-level window that downloads historical quote files. The user picks timeframe, date range,
 * fields and headers per output position, date format, extension and folder, then tests one symbol
 * or runs a batch over the symbol list. Saved settings fill the controls at construction and are
 * saved back on close. currentLayout and currentRange read the controls into what
 * HistoryDownloader and runHistoryBatch take. During a batch, running_ blocks a second start. The
 * nested Progress observer updates captions and bars and pumps events so Stop and close can
 * arrive, and stop cancels the downloader's fetch in flight.
 */
#include "histqt/ui/frm_hist_qt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <date/date.h>

#include "histqt/date_format.h"
#include "histqt/tree_symbols.h"
#include "platform/files.h"
#include "platform/text_util.h"
#include "platform/version.h"
#include "quotes/source_date.h"

namespace tavrix {

namespace {

constexpr const char* kCaption = "Download Historical Quotes";
constexpr const char* kProgressText = " - Download in progress ... ";
// Index i is month i, which matches the 0-based months that currentRange passes on.
constexpr std::array<const char*, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// More symbols than this minimise the window during the batch.
constexpr int kMinimiseAbove = 20;

// Conversions between Qt and standard strings, all as UTF-8.
QString q(const std::string& s) { return QString::fromStdString(s); }
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string str(const QString& s) { return s.toStdString(); }

// Each button made here gets an object name, so it can be found by name, and has autoDefault off.
QPushButton* button(const char* name, const char* caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// Sets the object name and returns the same widget, so creating, naming and storing a control fit
// one expression.
template <typename W>
W* named(W* w, const QString& name) {
    w->setObjectName(name);
    return w;
}

// Today's calendar day by the injected clock's local time; the default dates, the year fallback
// and the test value all come from it.
std::chrono::sys_days today(const Clock& clock) { return calendarDay(clock.localNow()); }

// A year box's number; this year when the text is no year.
int yearOf(const QLineEdit* box, int fallback) {
    long v = 0;
    // Text outside 1 to 9999 also falls back: "0", "-5" and "12345" each give this year, as does
    // text that is no whole number.
    if (!text::parseWholeNumber(str(box->text()), v) || v < 1 || v > 9999) return fallback;
    return static_cast<int>(v);
}

}  // namespace

// The batch's steps on the window: captions, progress bar, the Stop button.
class frmHistQT::Progress final : public BatchObserver {
public:
    explicit Progress(frmHistQT& w) : w_(w) {}
    // Returns false once Stop was requested, so the batch gets no go-ahead for symbol k.
    bool starting(int k, int total, const std::string&) override {
        if (w_.stopRequested_) return false;
        // For symbol 3 of 10 this is " - Download in progress ... 3 of 10", added to both
        // captions.
        const QString step = QString::fromLatin1(kProgressText) + QString::number(k) + " of " + QString::number(total);
        w_.setWindowTitle(QString::fromLatin1(kCaption) + step);
        // The main window's caption is rebuilt from the version numbers at each step; mainCaption_
        // puts the real one back after the batch.
        if (w_.s_.mainWindow)
            w_.s_.mainWindow->setWindowTitle(QStringLiteral("Tavrix (v") + QString::number(kVersionMajor) + "." +
                                             QString::number(kVersionMinor) + "." + QString::number(kVersionRevision) +
                                             ")" + step);
        // While symbol k is fetched, k - 1 are finished, so the bar shows k - 1.
        w_.progressBar->setValue(k - 1);
        if (w_.strip_) w_.strip_->starting(k);
        return true;
    }
    void finished(int k, int, const std::string&, const std::string&) override {
        w_.progressBar->setValue(k);
        if (w_.strip_) w_.strip_->finished(k);
        // Events run between symbols even when the answers come at once.
        w_.s_.events.processEvents();
    }

private:
    // A reference to the window, which outlives the observer because the observer lives on
    // download()'s stack.
    frmHistQT& w_;
};

// The downloader starts with empty templates; download sets them from the remote configuration
// just before each batch.
frmHistQT::frmHistQT(HistQtServices services, QWidget* parent)
    : QWidget(parent, Qt::Window), s_(std::move(services)), downloader_(s_.fetcher, s_.events, {}, {}) {
    setObjectName("frmHistQT");
    setWindowTitle(kCaption);
    // The main window's caption is kept so that download, close and the destructor can put it back
    // after progress was shown in it.
    if (s_.mainWindow) mainCaption_ = s_.mainWindow->windowTitle();
    buildControls();

    textTestDownload->setPlainText(
        "Click above button to test download quotes\nUse this function to validate the file layout !");
    // Both date rows start at today's month and day; the start year is last year, so the default
    // range is the past year up to today.
    const date::year_month_day now{date::sys_days{today(s_.clock).time_since_epoch()}};
    for (int i = 0; i < 2; ++i) {
        const auto p = static_cast<std::size_t>(i);
        cmbMonth[p]->setCurrentIndex(static_cast<int>(static_cast<unsigned>(now.month())) - 1);
        cmbDay[p]->setCurrentIndex(static_cast<int>(static_cast<unsigned>(now.day())) - 1);
        txtYear[p]->setText(QString::number(static_cast<int>(now.year()) - (i == 0 ? 1 : 0)));
    }
    // Settings come after the default dates and set period, fields, headers, format, extension and
    // folder, but no dates.
    loadSettings();
    // The list starts empty and is then filled from the tree node selected when the window opens.
    txtStockList->clear();
    addTreeSymbols();
}

frmHistQT::~frmHistQT() {
    // A window destroyed during a batch gives the main window its caption back; otherwise download
    // or close has already done so.
    if (s_.mainWindow && running_) s_.mainWindow->setWindowTitle(mainCaption_);
}

// Rows are built top to bottom, and connectCommands comes last because it connects widgets that
// the rows create.
void frmHistQT::buildControls() {
    auto* root = new QVBoxLayout(this);
    addTimeframeRow(root);
    addFieldRows(root);
    addFileRows(root);
    addTestRows(root);
    addBatchRows(root);
    connectCommands();
}

// Daily, weekly or monthly, and the start and end dates as month, day and year.
void frmHistQT::addTimeframeRow(QVBoxLayout* root) {
    auto* top = new QHBoxLayout;
    auto* frame = new QGroupBox("Timeframe", this);
    auto* frameRow = new QVBoxLayout(frame);
    const char* periods[] = {"Daily", "Weekly", "Monthly"};
    // Option1's index is the period number that is saved in settings and given to periodLetter: 0
    // Daily, 1 Weekly, 2 Monthly.
    for (int i = 0; i < 3; ++i) {
        Option1[static_cast<std::size_t>(i)] = named(new QRadioButton(periods[i], frame), QString("Option1_%1").arg(i));
        frameRow->addWidget(Option1[static_cast<std::size_t>(i)]);
    }
    top->addWidget(frame);
    auto* dates = new QGridLayout;
    const char* dateLabels[] = {"Start:", "End:"};
    for (int i = 0; i < 2; ++i) {
        const auto p = static_cast<std::size_t>(i);
        cmbMonth[p] = named(new QComboBox(this), QString("cmbMonth_%1").arg(i));
        for (const char* m : kMonthNames) cmbMonth[p]->addItem(m);
        cmbDay[p] = named(new QComboBox(this), QString("cmbDay_%1").arg(i));
        // Every month lists days 1 to 31; currentRange passes the chosen day on as it stands.
        for (int d = 1; d <= 31; ++d) cmbDay[p]->addItem(QString::number(d));
        txtYear[p] = named(new QLineEdit(this), QString("txtYear_%1").arg(i));
        txtYear[p]->setMaximumWidth(70);
        dates->addWidget(new QLabel(dateLabels[i], this), i, 0);
        dates->addWidget(cmbMonth[p], i, 1);
        dates->addWidget(cmbDay[p], i, 2);
        dates->addWidget(txtYear[p], i, 3);
    }
    top->addLayout(dates);
    top->addStretch(1);
    root->addLayout(top);
}

// The header switch and, per output position, its field and its header text
// (choosing a field writes its name as the header).
void frmHistQT::addFieldRows(QVBoxLayout* root) {
    chkHeader = named(new QCheckBox("Include Header", this), "chkHeader");
    root->addWidget(chkHeader);
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel("Field Data:", this), 0, 0);
    // Index p is the output position in the layout: Combo1[p] holds its field, Text1[p] its header
    // text.
    for (int i = 0; i < kOutputPositions; ++i) {
        const auto p = static_cast<std::size_t>(i);
        Combo1[p] = named(new QComboBox(this), QString("Combo1_%1").arg(i));
        for (std::string_view item : kFieldItemTexts) Combo1[p]->addItem(q(item));
        Text1[p] = named(new QLineEdit(this), QString("Text1_%1").arg(i));
        Text1[p]->setMaximumWidth(90);
        fields->addWidget(new QLabel(QString("%1.").arg(i + 1), this), 1, i);
        fields->addWidget(Combo1[p], 2, i);
        fields->addWidget(Text1[p], 3, i);
        // activated fires only on a user's choice, not on setCurrentIndex, so loadSettings can set
        // saved headers without field names overwriting them. The index points into
        // kFieldItemTexts, the list the box was filled from.
        connect(Combo1[p], &QComboBox::activated, this,
                [this, p](int index) { Text1[p]->setText(q(kFieldItemTexts[static_cast<std::size_t>(index)])); });
    }
    root->addLayout(fields);
    root->addWidget(new QLabel("Fields after < Finish > will not save to file", this));
    // Header boxes are visible only while the header is included; loadSettings also sets this
    // directly, since toggled fires only on a change.
    connect(chkHeader, &QCheckBox::toggled, this, [this](bool on) {
        for (QLineEdit* t : Text1) t->setVisible(on);
    });
}

// The date format with its test value, the file extension and the output folder.
void frmHistQT::addFileRows(QVBoxLayout* root) {
    auto* file = new QGridLayout;
    cmbDateFormat = named(new QComboBox(this), "cmbDateFormat");
    // Editable, so a format that is not in the list can be typed; NoInsert keeps typed formats out
    // of the list.
    cmbDateFormat->setEditable(true);
    cmbDateFormat->setInsertPolicy(QComboBox::NoInsert);
    for (std::string_view f : kDateFormats) cmbDateFormat->addItem(q(f));
    Label2 = named(new QLabel(this), "Label2");
    txtFileExtension = named(new QLineEdit(this), "txtFileExtension");
    txtFileLocation = named(new QLineEdit(this), "txtFileLocation");
    cmdDefault = button("cmdDefault", "Use Default Location", this);
    CmdExplorer = button("CmdExplorer", "Explorer Output Folder", this);
    file->addWidget(new QLabel("DateFormat:", this), 0, 0);
    file->addWidget(cmbDateFormat, 0, 1);
    file->addWidget(new QLabel("Test Value:", this), 0, 2);
    file->addWidget(Label2, 0, 3);
    file->addWidget(new QLabel("File Extension:", this), 1, 0);
    file->addWidget(txtFileExtension, 1, 1);
    file->addWidget(new QLabel("File Location:", this), 2, 0);
    file->addWidget(txtFileLocation, 2, 1, 1, 3);
    file->addWidget(cmdDefault, 3, 1);
    file->addWidget(CmdExplorer, 3, 2);
    root->addLayout(file);
    root->addWidget(new QLabel(
        "File name: the letter D, W or M, an underscore, the symbol and the extension, for example D_IBM.txt for "
        "daily IBM data",
        this));
    // Every change of the format text, typed or chosen, shows today's date in that format.
    connect(cmbDateFormat, &QComboBox::currentTextChanged, this, [this] { showTestValue(); });
    // The folder is trimmed when editing ends; currentRange and saveSettings trim it again because
    // setText can change it without any editing.
    connect(txtFileLocation, &QLineEdit::editingFinished, this,
            [this] { txtFileLocation->setText(q(text::trim(str(txtFileLocation->text())))); });
}

// The one-symbol test: its symbol, its button and the box that shows what came.
void frmHistQT::addTestRows(QVBoxLayout* root) {
    auto* test = new QHBoxLayout;
    txtTest = named(new QLineEdit("MSFT", this), "txtTest");
    cmdTest = button("cmdTest", "Test Download This Symbol", this);
    test->addWidget(txtTest);
    test->addWidget(cmdTest);
    test->addStretch(1);
    root->addLayout(test);
    textTestDownload = named(new QPlainTextEdit(this), "textTestDownload");
    textTestDownload->setReadOnly(true);
    textTestDownload->setMinimumHeight(120);
    root->addWidget(textTestDownload);
}

// The symbol list with its count and the batch's buttons, the tip and the progress bar.
void frmHistQT::addBatchRows(QVBoxLayout* root) {
    root->addWidget(new QLabel("Type in stock symbols separated by space in following box, then hit =====>>", this));
    auto* batch = new QHBoxLayout;
    txtStockList = named(new QPlainTextEdit(this), "txtStockList");
    txtStockList->setMinimumHeight(90);
    batch->addWidget(txtStockList, 1);
    auto* buttons = new QVBoxLayout;
    labelTotal = named(new QLabel("Total: 0", this), "labelTotal");
    cmdDownload = button("cmdDownload", "DownLoad", this);
    cmdStop = button("cmdStop", "Stop", this);
    cmdClear = button("cmdClear", "Clear List", this);
    cmdClose = button("cmdClose", "Close", this);
    for (QWidget* w : std::initializer_list<QWidget*>{labelTotal, cmdDownload, cmdStop, cmdClear, cmdClose})
        buttons->addWidget(w);
    buttons->addStretch(1);
    batch->addLayout(buttons);
    root->addLayout(batch);
    root->addWidget(
        new QLabel("Tips: Right Mouse Click on a watchlist can copy all symbols in that watchlist to above box", this));
    progressBar = named(new QProgressBar(this), "progressBar");
    // The progress bar is visible, and Stop enabled, only while a batch runs.
    progressBar->setVisible(false);
    root->addWidget(progressBar);
    cmdStop->setEnabled(false);
}

// The buttons' commands, Return in the test symbol, and the count of the list.
void frmHistQT::connectCommands() {
    connect(cmdTest, &QPushButton::clicked, this, &frmHistQT::testDownload);
    connect(txtTest, &QLineEdit::returnPressed, this, &frmHistQT::testDownload);
    connect(cmdDownload, &QPushButton::clicked, this, &frmHistQT::download);
    connect(cmdStop, &QPushButton::clicked, this, &frmHistQT::stop);
    connect(cmdClear, &QPushButton::clicked, txtStockList, &QPlainTextEdit::clear);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdDefault, &QPushButton::clicked, this, &frmHistQT::useDefaultLocation);
    connect(CmdExplorer, &QPushButton::clicked, this, &frmHistQT::exploreOutputFolder);
    // Every change of the list, whether typed, cleared or added from the tree, updates the total.
    connect(txtStockList, &QPlainTextEdit::textChanged, this, &frmHistQT::recount);
}

void frmHistQT::loadSettings() {
    const HistSettings v = loadHistSettings(s_.settings, s_.programFolder);
    // The saved period is used directly as an index into Option1, so it is taken to be 0 to 2.
    Option1[static_cast<std::size_t>(v.period)]->setChecked(true);
    chkHeader->setChecked(v.layout.includeHeader);
    for (int i = 0; i < kOutputPositions; ++i) {
        const auto p = static_cast<std::size_t>(i);
        // A field's number is its combo index, so FieldItem's order is the order of
        // kFieldItemTexts.
        Combo1[p]->setCurrentIndex(static_cast<int>(v.layout.fields[p]));
        Text1[p]->setText(q(v.layout.headers[p]));
        Text1[p]->setVisible(v.layout.includeHeader);
    }
    // Set as text, so a saved format that is not in the list still shows. showTestValue is called
    // directly because no change signal fires when the text was already this value.
    cmbDateFormat->setCurrentText(q(v.layout.dateFormat));
    showTestValue();
    txtFileExtension->setText(q(v.layout.extension));
    txtFileLocation->setText(q(v.fileLocation));
}

HistLayout frmHistQT::currentLayout() const {
    HistLayout layout;
    layout.includeHeader = chkHeader->isChecked();
    for (int i = 0; i < kOutputPositions; ++i) {
        const auto p = static_cast<std::size_t>(i);
        // max(0, ...) turns the -1 of a box with no current item into the first field.
        layout.fields[p] = static_cast<FieldItem>(std::max(0, Combo1[p]->currentIndex()));
        layout.headers[p] = str(Text1[p]->text());
    }
    layout.dateFormat = text::trim(str(cmbDateFormat->currentText()));
    layout.extension = text::trim(str(txtFileExtension->text()));
    return layout;
}

void frmHistQT::saveSettings() {
    HistSettings v;
    // The period is the index of the checked radio button; with none checked it keeps
    // HistSettings' default.
    for (int i = 0; i < 3; ++i)
        if (Option1[static_cast<std::size_t>(i)]->isChecked()) v.period = i;
    v.layout = currentLayout();
    v.fileLocation = text::trim(str(txtFileLocation->text()));
    saveHistSettings(s_.settings, v);
}

HistoryRange frmHistQT::currentRange() const {
    const int thisYear =
        static_cast<int>(date::year_month_day{date::sys_days{today(s_.clock).time_since_epoch()}}.year());
    HistoryRange r;
    // Months stay 0-based (January is 0) for the downloader's templates, while days become 1-based
    // from the box index.
    r.startMonth = cmbMonth[0]->currentIndex();
    r.startDay = cmbDay[0]->currentIndex() + 1;
    // An unreadable year box falls back to this year, not to the saved value.
    r.startYear = yearOf(txtYear[0], thisYear);
    r.endMonth = cmbMonth[1]->currentIndex();
    r.endDay = cmbDay[1]->currentIndex() + 1;
    r.endYear = yearOf(txtYear[1], thisYear);
    int period = 0;
    for (int i = 0; i < 3; ++i)
        if (Option1[static_cast<std::size_t>(i)]->isChecked()) period = i;
    r.period = periodLetter(period);
    r.folder = text::trim(str(txtFileLocation->text()));
    // A folder without a trailing separator gets "/". "C:\data" becomes "C:\data/", and an empty
    // folder becomes "/".
    if (r.folder.empty() || (r.folder.back() != '/' && r.folder.back() != '\\')) r.folder += '/';
    return r;
}

void frmHistQT::showTestValue() {
    // The test value is today's date in the trimmed format text.
    Label2->setText(q(formatDate(today(s_.clock), text::trim(str(cmbDateFormat->currentText())))));
}

void frmHistQT::recount() {
    labelTotal->setText("Total: " + QString::number(countSymbols(str(txtStockList->toPlainText()))));
}

void frmHistQT::addTreeSymbols() {
    // During a batch nothing is added, so activating the window then leaves the list alone;
    // without a tree node source this does nothing.
    if (running_ || !s_.treeNode) return;
    const std::string list = str(txtStockList->toPlainText());
    const std::string added = tavrix::addTreeSymbols(list, s_.treeNode());
    // setPlainText runs only when symbols were added, so an unchanged list keeps its text and
    // cursor; the total is refreshed either way.
    if (added != list) txtStockList->setPlainText(q(added));
    recount();
}

void frmHistQT::testDownload() {
    // cmdTest's enabled state guards against re-entry, because events run while the test fetches
    // and another click or Return could start a nested test.
    if (running_ || !cmdTest->isEnabled()) return;
    cmdTest->setEnabled(false);
    textTestDownload->clear();
    std::string symbol = text::upper(text::trim(str(txtTest->text())));
    // An empty test symbol becomes MSFT, and the box shows the upper-cased, trimmed symbol that is
    // used.
    if (symbol.empty()) symbol = "MSFT";
    txtTest->setText(q(symbol));
    // The batch downloader's error is cleared as well, since while it is set every batch download
    // returns empty text at once.
    downloader_.clearError();
    QApplication::setOverrideCursor(Qt::WaitCursor);

    const RemoteConfig& config = s_.config();
    // A separate downloader with the current templates and layout, so the test leaves the batch
    // downloader's stop state and last cut untouched.
    HistoryDownloader test(s_.fetcher, s_.events, config.HIS, config.SDY);
    test.layout() = currentLayout();
    const std::string path = tavrix::downloadHistory(test, symbol, currentRange());
    std::string shown;
    // The written file is shown only when there was no error; the error, then the refusal, replace
    // it.
    if (!path.empty() && test.errorText().empty()) {
        for (const auto& line :
             files::readTextLines(path, files::FileKind::Prices).value_or(std::vector<std::string>{}))
            shown += line + "\n";
    }
    if (!test.errorText().empty()) shown = test.errorText();
    else if (!test.refusalText().empty()) shown = symbol + ": " + test.refusalText();
    else if (shown.size() < 50) shown = "Historical Quote not available right now,\nPlease try again later ...";
    textTestDownload->setPlainText(q(shown));

    // The cursor and the test button come back only after the result is shown.
    QApplication::restoreOverrideCursor();
    cmdTest->setEnabled(true);
}

void frmHistQT::download() {
    // A second click during a batch does nothing; cmdDownload is disabled until the batch has
    // ended or the list is found empty.
    if (running_) return;
    cmdDownload->setEnabled(false);
    const std::vector<std::string> symbols = symbolsOfList(str(txtStockList->toPlainText()));
    // An empty list only warns and re-enables the button; no batch state is touched.
    if (symbols.empty()) {
        s_.dialogs.message("Please enter some stock symbol in the box, then click this [download] button",
                           MessageIcon::Warning, kCaption);
        cmdDownload->setEnabled(true);
        return;
    }
    // running_ and a cleared stopRequested_ are set before anything that can pump events, so stop
    // and closeEvent see a batch in progress.
    running_ = true;
    stopRequested_ = false;
    const RemoteConfig& config = s_.config();
    // Templates and layout are read fresh for each batch, so changes made since the last batch
    // take effect.
    downloader_.setSources(config.HIS, config.SDY);
    downloader_.layout() = currentLayout();
    const HistoryRange range = currentRange();
    const int total = static_cast<int>(symbols.size());
    // More than kMinimiseAbove symbols minimise the window: 21 symbols do, 20 do not. Only then
    // does the status strip offer Stop in the main window.
    const bool minimise = total > kMinimiseAbove;
    if (minimise) {
        showMinimized();
        // The strip's Stop calls this window's stop, as cmdStop does; strip_ is null when there is
        // no main window.
        strip_ = DownloadStatusStrip::inStatusBarOf(s_.mainWindow, total, [this] { stop(); });
    }
    progressBar->setRange(0, total);
    progressBar->setValue(0);
    progressBar->setVisible(true);
    cmdStop->setEnabled(true);

    Progress progress(*this);
    // Returns when every symbol was tried or the observer refused to go on; events pumped inside
    // can call stop or closeEvent.
    const BatchResult result = runHistoryBatch(downloader_, symbols, range, progress);

    setWindowTitle(kCaption);
    if (s_.mainWindow) s_.mainWindow->setWindowTitle(mainCaption_);
    if (minimise) showNormal();
    // The strip's destructor takes it out of the status bar; deleting null does nothing when no
    // strip was made.
    delete strip_;
    cmdStop->setEnabled(false);
    progressBar->setVisible(false);
    // running_ is cleared only after the window is restored, so a close in between is still
    // deferred.
    running_ = false;

    // What was written, the symbols without a file and why, and the files that were cut.
    const bool failed = !result.error.empty() || !result.refused.empty();
    std::string message = batchSummary(result);
    if (!result.error.empty()) message = "Quote Download Error\n" + result.error + "\n\n" + message;
    s_.dialogs.message(message, failed ? MessageIcon::Warning : MessageIcon::Information, kCaption);
    cmdDownload->setEnabled(true);
    // A close asked for during the batch was deferred; now that running_ is false, closeEvent
    // saves settings and accepts it.
    if (closeAfterBatch_) close();
}

void frmHistQT::stop() {
    // Outside a batch, Stop from the window, the strip or a close does nothing.
    if (!running_) return;
    // The request in flight is cancelled too: the batch ends now, not after a slow symbol.
    stopRequested_ = true;
    cmdStop->setEnabled(false);
    if (strip_) strip_->stopping();
    downloader_.stop();
}

void frmHistQT::useDefaultLocation() {
    const std::string folder = defaultHistFolder(s_.programFolder);
    // The default folder is set only after the user confirms it.
    if (s_.dialogs.question("Set the file location to " + folder, "Are You Sure?")) txtFileLocation->setText(q(folder));
}

void frmHistQT::exploreOutputFolder() {
    const std::string folder = text::trim(str(txtFileLocation->text()));
    // Without a file manager the desktop opens nothing: the user is told where the files are.
    if (!s_.shell.openFile(folder))
        s_.dialogs.message("No file manager could open the output folder.\nThe files are in " + folder,
                           MessageIcon::Warning, kCaption);
}

bool frmHistQT::event(QEvent* e) {
    // Each time the window becomes active it adds the symbols of the selected tree node, so
    // choosing a watchlist node and coming back adds its symbols.
    if (e->type() == QEvent::WindowActivate) addTreeSymbols();
    return QWidget::event(e);
}

void frmHistQT::closeEvent(QCloseEvent* e) {
    if (running_) {
        // A running batch is stopped; the window closes when it has ended.
        closeAfterBatch_ = true;
        stop();
        e->ignore();
        return;
    }
    // Settings are saved only when a close is accepted, which includes the close deferred until a
    // batch ends.
    saveSettings();
    // The main window gets its caption back, in case a test or a batch left another one.
    if (s_.mainWindow) s_.mainWindow->setWindowTitle(mainCaption_);
    e->accept();
}

}  // namespace tavrix
