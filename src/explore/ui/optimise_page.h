#pragma once
// The Explore window's Optimise page: up to three parameters to vary (slot,
// parameter, from, to, step), the objective, the out-of-sample share and the
// walk-forward windows; Run fills a table of the best sets with their
// in-sample and out-of-sample figures.
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QWidget>
#include <array>
#include <atomic>

#include "explore/optimizer.h"

namespace tavrix {

class frmExplore;

class OptimisePage final : public QWidget {
    Q_OBJECT
public:
    explicit OptimisePage(frmExplore& window, QWidget* parent = nullptr);

    // Fills the slot choices from the strategy.
    void showStrategy(const Strategy& strategy);
    // "IndK.pN=FROM..TO:STEP" of every row with a slot.
    std::vector<std::string> varyTexts() const;
    void run();
    void stop() { stop_.store(true); }
    bool running() const { return running_; }
    const explore::OptimizeReport& report() const { return report_; }
    const explore::ParamGrid& grid() const { return grid_; }

    struct VaryRow {
        QComboBox* slot = nullptr;   // "", "Ind0 (SMA)" ...
        QComboBox* param = nullptr;  // p1, p2, p3
        QSpinBox* from = nullptr;
        QSpinBox* to = nullptr;
        QSpinBox* step = nullptr;
    };
    std::array<VaryRow, 3> vary;
    QComboBox* cboObjective = nullptr;
    QSpinBox* spnOos = nullptr;
    QSpinBox* spnWalk = nullptr;
    QPushButton* cmdRun = nullptr;
    QPushButton* cmdStop = nullptr;
    QProgressBar* progress = nullptr;
    QTableWidget* tblSets = nullptr;
    QLabel* lblSummary = nullptr;

private:
    void showReport(const explore::MetricInfo& objective);

    frmExplore& window_;
    explore::ParamGrid grid_;
    explore::OptimizeReport report_;
    std::atomic<bool> stop_{false};
    bool running_ = false;
};

}  // namespace tavrix
