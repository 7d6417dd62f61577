#pragma once
// frmHistQT, "Download Historical Quotes": the layout of the output files, a
// one-symbol test and the batch download of a symbol list, with its progress
// and a Stop button. Non-modal; closing saves the "HistQT" settings.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "config/remote_config.h"
#include "histqt/hist_settings.h"
#include "histqt/history_batch.h"
#include "histqt/ui/download_status_strip.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/page_fetcher.h"
#include "platform/settings_store.h"
#include "platform/shell.h"
#include "watchlists/watch_tree.h"

class QVBoxLayout;

namespace tavrix {

// What the window works with; the fetcher is its own.
struct HistQtServices {
    SettingsStore& settings;
    Dialogs& dialogs;
    Shell& shell;
    PageFetcher& fetcher;
    EventPump& events;
    const Clock& clock;
    std::function<const RemoteConfig&()> config;  // HIS and SDY
    std::function<const TreeItem*()> treeNode;    // the tree node last clicked
    std::string programFolder;                    // ends in "/"
    QWidget* mainWindow = nullptr;                // its caption shows the batch's progress
};

class frmHistQT final : public QWidget {
    Q_OBJECT
public:
    explicit frmHistQT(HistQtServices services, QWidget* parent = nullptr);
    ~frmHistQT() override;

    // The buttons' commands.
    void testDownload();
    void download();
    void stop();
    void useDefaultLocation();
    void exploreOutputFolder();
    // Adds the symbols of the tree node last clicked (not while a batch runs).
    void addTreeSymbols();

    bool downloading() const { return running_; }

    std::array<QRadioButton*, 3> Option1{};
    std::array<QComboBox*, 2> cmbMonth{};
    std::array<QComboBox*, 2> cmbDay{};
    std::array<QLineEdit*, 2> txtYear{};
    QCheckBox* chkHeader = nullptr;
    std::array<QComboBox*, kOutputPositions> Combo1{};
    std::array<QLineEdit*, kOutputPositions> Text1{};
    QComboBox* cmbDateFormat = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtFileExtension = nullptr;
    QLineEdit* txtFileLocation = nullptr;
    QPushButton* cmdDefault = nullptr;
    QPushButton* CmdExplorer = nullptr;
    QLineEdit* txtTest = nullptr;
    QPushButton* cmdTest = nullptr;
    QPlainTextEdit* textTestDownload = nullptr;
    QPlainTextEdit* txtStockList = nullptr;
    QLabel* labelTotal = nullptr;
    QPushButton* cmdDownload = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdClose = nullptr;
    QProgressBar* progressBar = nullptr;
    QPushButton* cmdStop = nullptr;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    class Progress;

    // The window's rows, top to bottom, and the buttons' connections.
    void buildControls();
    void addTimeframeRow(QVBoxLayout* root);
    void addFieldRows(QVBoxLayout* root);
    void addFileRows(QVBoxLayout* root);
    void addTestRows(QVBoxLayout* root);
    void addBatchRows(QVBoxLayout* root);
    void connectCommands();
    void loadSettings();
    void saveSettings();
    HistLayout currentLayout() const;
    HistoryRange currentRange() const;
    void showTestValue();
    void recount();

    HistQtServices s_;
    HistoryDownloader downloader_;
    QString mainCaption_;
    bool running_ = false;
    bool stopRequested_ = false;
    QPointer<DownloadStatusStrip> strip_;  // in the main window's status bar while minimised
    bool closeAfterBatch_ = false;
};

}  // namespace tavrix
