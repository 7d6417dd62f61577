/*
 * Builds the Setup page where the user chooses where daily prices come from. Each row of
 * dataSourceTexts() gets a radio button, an optional note, and the input box that belongs to that
 * kind. The constructor fills every box from the saved choice, and choice() reads the widgets back
 * into a DataSourceChoice. kindChanged enables only the boxes of the selected kind whenever a
 * radio button turns on, and browse sets the folder box from a directory dialog.
 */
#include "browser/ui/data_source_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tavrix {

namespace {

// QString::fromStdString reads the bytes as UTF-8.
QString q(const std::string& s) { return QString::fromStdString(s); }

QLabel* noteLabel(const QString& text, QWidget* parent) {
    auto* note = new QLabel(text, parent);
    note->setWordWrap(true);
    // Plain text, so a note that holds a file path or angle brackets is never taken for rich text.
    note->setTextFormat(Qt::PlainText);
    // Dimmed through the palette's placeholder role, so it follows the active style's colours.
    note->setForegroundRole(QPalette::PlaceholderText);
    return note;
}

}  // namespace

DataSourcePage::DataSourcePage(const DataSourceChoice& saved, const std::string& keyFile, QWidget* parent)
    : QWidget(parent) {
    setObjectName("DataSourcePage");
    auto* title = new QLabel("Where the local data service takes its daily prices", this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);

    txtDataTemplate = new QLineEdit(q(saved.urlTemplate), this);
    txtDataTemplate->setObjectName("txtDataTemplate");
    txtDataTemplate->setPlaceholderText("https://example.com/prices.csv?symbol={symbol}&from={from}&to={to}&key={key}");
    txtDataFolder = new QLineEdit(q(saved.folder), this);
    txtDataFolder->setObjectName("txtDataFolder");
    cmdDataBrowse = new QPushButton("Browse...", this);
    cmdDataBrowse->setObjectName("cmdDataBrowse");
    cmdDataBrowse->setAutoDefault(false);
    chkDataPaid = new QCheckBox("Paid key (whole history)", this);
    chkDataPaid->setObjectName("chkDataPaid");
    chkDataPaid->setChecked(saved.premium);

    // A row per source: its button, the line that says what it needs, and under
    // that line the boxes that belong to it.
    auto* sources = new QGridLayout;
    sources->setHorizontalSpacing(18);
    sources->setVerticalSpacing(4);
    sources->setColumnStretch(1, 1);
    // Parented to the page; a QButtonGroup is exclusive by default, so only one source button is
    // on at a time.
    auto* group = new QButtonGroup(this);
    const auto& texts = dataSourceTexts();
    int line = 0;
    // optDataSource has six slots, so the table may hold at most six rows.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const DataSourceText& row = texts[i];
        optDataSource[i] = new QRadioButton(QString::fromUtf8(row.caption), this);
        optDataSource[i]->setObjectName(QString("optDataSource%1").arg(i));
        // If no row's kind matches the saved kind, no button starts checked.
        optDataSource[i]->setChecked(row.kind == saved.kind);
        group->addButton(optDataSource[i], static_cast<int>(i));
        // A button without a line takes the whole row, so the lines start right of the short captions.
        if (*row.note) {
            // Reached when the note's C string has a non-zero first character; the note takes
            // column 1 beside the button.
            sources->addWidget(optDataSource[i], line, 0);
            sources->addWidget(noteLabel(QString::fromUtf8(row.note), this), line, 1);
        } else {
            // Spans columns 0 and 1.
            sources->addWidget(optDataSource[i], line, 0, 1, 2);
        }
        // line counts grid rows: a source with a widget under it uses two rows, for example 0 and
        // 1, and the next source starts at row 2.
        ++line;
        if (row.kind == DataSourceKind::AlphaVantage) {
            // The paid-key box sits in column 1, under its source's note.
            sources->addWidget(chkDataPaid, line++, 1);
        } else if (row.kind == DataSourceKind::Custom) {
            sources->addWidget(txtDataTemplate, line++, 1);
        } else if (row.kind == DataSourceKind::Folder) {
            auto* folderRow = new QHBoxLayout;
            folderRow->addWidget(txtDataFolder, 1);
            folderRow->addWidget(cmdDataBrowse);
            sources->addLayout(folderRow, line++, 1);
        }
    }

    txtDataKey = new QLineEdit(q(saved.key), this);
    txtDataKey->setObjectName("txtDataKey");
    // Password echo keeps the key hidden on screen.
    txtDataKey->setEchoMode(QLineEdit::Password);
    txtDataKey->setMinimumWidth(260);
    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(new QLabel("API key:", this));
    keyRow->addWidget(txtDataKey);
    keyRow->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addSpacing(6);
    layout->addLayout(sources);
    layout->addSpacing(12);
    layout->addLayout(keyRow);
    layout->addWidget(noteLabel("The key is kept in " + q(keyFile) + ", which only you can read.", this));
    layout->addSpacing(6);
    layout->addWidget(
        noteLabel("A changed choice is saved when you close Setup, and the local data service "
                  "restarts with it.",
                  this));
    layout->addStretch(1);

    // idToggled fires both for the button turning off and for the one turning on; acting only on
    // "on" runs kindChanged once per switch.
    connect(group, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on) kindChanged();
    });
    connect(cmdDataBrowse, &QPushButton::clicked, this, [this] { browse(); });
    // Runs once at the end, so the enabled boxes match the saved choice before the user acts.
    kindChanged();
}

DataSourceChoice DataSourcePage::choice() const {
    DataSourceChoice choice;
    const auto& texts = dataSourceTexts();
    // With no button checked, choice.kind keeps DataSourceChoice's default.
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (optDataSource[i]->isChecked()) choice.kind = texts[i].kind;
    choice.urlTemplate = txtDataTemplate->text().toStdString();
    choice.folder = txtDataFolder->text().toStdString();
    choice.premium = chkDataPaid->isChecked();
    choice.key = txtDataKey->text().toStdString();
    return choice;
}

// Only the boxes of the chosen source take input.
void DataSourcePage::kindChanged() {
    // Gets the kind through choice(), which also reads every box; only the kind is used here.
    const DataSourceKind kind = choice().kind;
    // takesKey decides for the key box, since more than one kind may take a key; each other box
    // belongs to exactly one kind.
    txtDataKey->setEnabled(takesKey(kind));
    chkDataPaid->setEnabled(kind == DataSourceKind::AlphaVantage);
    txtDataTemplate->setEnabled(kind == DataSourceKind::Custom);
    txtDataFolder->setEnabled(kind == DataSourceKind::Folder);
    cmdDataBrowse->setEnabled(kind == DataSourceKind::Folder);
}

void DataSourcePage::browse() {
    const QString folder =
        QFileDialog::getExistingDirectory(this, "Choose the folder of your price files", txtDataFolder->text());
    // A cancelled dialog returns an empty string, which leaves the box as it was.
    if (!folder.isEmpty()) txtDataFolder->setText(folder);
}

}  // namespace tavrix
