#pragma once
// The Data page of Setup: where the local data service takes its daily
// prices. One button per kind of source (from the table of data_setup.h),
// the line under each, the key, the paid-key box, the custom address and the
// folder of the user's own price files.
#include <QWidget>
#include <array>

#include "browser/data_setup.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tavrix {

class DataSourcePage final : public QWidget {
    Q_OBJECT
public:
    DataSourcePage(const DataSourceChoice& saved, const std::string& keyFile, QWidget* parent = nullptr);

    // The choice the page shows now.
    DataSourceChoice choice() const;

    // One per row of dataSourceTexts(), in its order.
    std::array<QRadioButton*, 6> optDataSource{};
    QLineEdit* txtDataKey = nullptr;
    QCheckBox* chkDataPaid = nullptr;
    QLineEdit* txtDataTemplate = nullptr;
    QLineEdit* txtDataFolder = nullptr;
    QPushButton* cmdDataBrowse = nullptr;

private:
    void kindChanged();
    void browse();
};

}  // namespace tavrix
