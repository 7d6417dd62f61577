/*
 * Builds the main window's toolbar from the command table. Every row's shortcuts are registered on
 * the shortcut owner, and each toolbar row also gets a tool button; both send the row's key to
 * hooks_.run. The SignalChart and Help buttons also get drop-down menus whose items go to their
 * own hooks. arrange lays the available buttons out in one row at a shared size, falling back to
 * icons only when the row is too wide. The event filter turns pointer movement over a button into
 * status bar hints.
 */
#include "browser/ui/main_toolbar.h"

#include <QEvent>
#include <QMouseEvent>
#include <QShortcut>
#include <QStyle>

#include "browser/command_table.h"
#include "browser/toolbar.h"

namespace tavrix {

namespace {

// A string_view need not end in a null, so its length is passed explicitly.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The style's picture for each command icon.
QIcon iconOf(QStyle* style, CommandIcon icon) {
    struct IconPixmap {
        CommandIcon icon;
        QStyle::StandardPixmap pixmap;
    };
    // clang-format off
    static constexpr IconPixmap kIcons[] = {
        {CommandIcon::Reload, QStyle::SP_BrowserReload},     {CommandIcon::Details, QStyle::SP_FileDialogDetailedView},
        {CommandIcon::Contents, QStyle::SP_FileDialogContentsView}, {CommandIcon::File, QStyle::SP_FileIcon},
        {CommandIcon::NewFolder, QStyle::SP_FileDialogNewFolder}, {CommandIcon::Trash, QStyle::SP_TrashIcon},
        {CommandIcon::Back, QStyle::SP_ArrowBack},           {CommandIcon::Forward, QStyle::SP_ArrowForward},
        {CommandIcon::Stop, QStyle::SP_BrowserStop},         {CommandIcon::Home, QStyle::SP_DirHomeIcon},
        {CommandIcon::Link, QStyle::SP_DirLinkIcon},         {CommandIcon::Chart, QStyle::SP_ComputerIcon},
        {CommandIcon::Drawing, QStyle::SP_DesktopIcon},      {CommandIcon::Map, QStyle::SP_DriveNetIcon},
        {CommandIcon::Save, QStyle::SP_DialogSaveButton},    {CommandIcon::Setup, QStyle::SP_FileDialogListView},
        {CommandIcon::Help, QStyle::SP_DialogHelpButton},
    };
    // clang-format on
    for (const IconPixmap& i : kIcons)
        if (i.icon == icon) return style->standardIcon(i.pixmap);
    // A command icon not in the table gives an empty icon, and the button shows its caption only.
    return {};
}

}  // namespace

MainToolbar::MainToolbar(QWidget* parent, QWidget* shortcutOwner, Hooks hooks)
    : QWidget(parent), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("Toolbar1"));
    for (const CommandRow& row : commandRows()) {
        const std::string key(row.key);
        // One row may list several sequences separated by ';': "Ctrl+R;F5" makes two shortcuts,
        // and empty pieces are skipped.
        for (const QString& keys : q(row.shortcuts).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            auto* shortcut = new QShortcut(QKeySequence(keys), shortcutOwner);
            // Active whenever the owner's window is active, wherever focus is inside it.
            shortcut->setContext(Qt::WindowShortcut);
            // The lambda captures its own copy of the key.
            connect(shortcut, &QShortcut::activated, this, [this, key] { hooks_.run(key); });
        }
        // Rows not placed on the toolbar get only their shortcuts.
        if (row.place != CommandPlace::Toolbar) continue;
        auto* button = new QToolButton(this);
        button->setObjectName(q(row.key));
        button->setText(q(row.caption));
        button->setToolTip(q(commandTooltip(row)));
        button->setIcon(iconOf(style(), row.icon));
        button->setIconSize(QSize(22, 22));
        QFont small = button->font();
        // Captions at 85% of the font's size: 9 pt becomes 7.65 pt.
        small.setPointSizeF(small.pointSizeF() * 0.85);
        button->setFont(small);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        // Tracking sends MouseMove with no button held, so the event filter can show hints.
        button->setMouseTracking(true);
        button->installEventFilter(this);
        connect(button, &QToolButton::clicked, this, [this, key] { hooks_.run(key); });
        // Kept in command table order; arrange places the buttons in this order and button()
        // searches it.
        buttons_.emplace_back(key, button);
        addMenus(button, key);
    }
}

void MainToolbar::addMenus(QToolButton* button, const std::string& key) {
    if (key == "SignalChart") {
        signalMenu_ = new QMenu(button);
        // Items are numbered from 1 in menu order, as the signalChartMenu hook expects.
        int n = 1;
        for (const MenuItem& item : tavrix::signalChartMenu()) {
            QAction* action = signalMenu_->addAction(q(item.caption));
            action->setObjectName(q(item.key));
            connect(action, &QAction::triggered, this, [this, n] { hooks_.signalChartMenu(n); });
            ++n;
        }
        // Enablement is worked out each time the menu opens: the first five items follow
        // intradayCharts, and a missing hook disables them. Later items are left alone.
        connect(signalMenu_, &QMenu::aboutToShow, this, [this] {
            const bool intraday = hooks_.intradayCharts && hooks_.intradayCharts();
            const auto actions = signalMenu_->actions();
            for (int i = 0; i < actions.size() && i < 5; ++i) actions[i]->setEnabled(intraday);
        });
        button->setMenu(signalMenu_);
        // Clicking the button runs its command; its arrow opens the menu.
        button->setPopupMode(QToolButton::MenuButtonPopup);
    } else if (key == "Help") {
        auto* menu = new QMenu(button);
        for (const MenuItem& item : helpMenu()) {
            QAction* action = menu->addAction(q(item.caption));
            action->setObjectName(q(item.key));
            // Only the item keyed "EditNote" asks for editing; every other item opens the notes
            // for reading.
            const bool edit = item.key == "EditNote";
            connect(action, &QAction::triggered, this, [this, edit] { hooks_.tradingNotes(edit); });
        }
        button->setMenu(menu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

void MainToolbar::clearSignalChartMenu() {
    // signalMenu_ is set only when a SignalChart button was built.
    if (signalMenu_) signalMenu_->clear();
}

QToolButton* MainToolbar::button(const std::string& key) const {
    for (const auto& [k, b] : buttons_)
        if (k == key) return b;
    return nullptr;
}

// measureIn resets each button's size limits so sizeHint reports the style's size and not an
// earlier fixed size; width and height are the largest hints, and shown counts available commands.
// Example: 8 available buttons, widest 70 px, need 560 px; with room 500 the icons-only measure is
// used. Room 0 never switches.
MainToolbar::Measure MainToolbar::arrange(const CommandTable& commands, int room) {
    auto measureIn = [&](Qt::ToolButtonStyle style) {
        Measure m;
        m.iconsOnly = style == Qt::ToolButtonIconOnly;
        for (const auto& [key, b] : buttons_) {
            b->setToolButtonStyle(style);
            // The style's own size, not the fixed size of an earlier arrangement.
            b->setMinimumSize(0, 0);
            b->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            m.width = std::max(m.width, b->sizeHint().width());
            m.height = std::max(m.height, b->sizeHint().height());
            if (commands.available(key)) ++m.shown;
        }
        return m;
    };
    Measure m = measureIn(Qt::ToolButtonTextUnderIcon);
    if (room > 0 && m.shown * m.width > room) m = measureIn(Qt::ToolButtonIconOnly);
    int placed = 0;
    for (const auto& [key, b] : buttons_) {
        const bool available = commands.available(key);
        b->setVisible(available);
        b->setFixedSize(m.width, m.height);
        // Unavailable buttons are hidden but still sized; available ones sit side by side at x =
        // 0, w, 2w and so on.
        if (available) b->move(placed++ * m.width, 0);
    }
    return m;
}

bool MainToolbar::eventFilter(QObject* watched, QEvent* event) {
    auto* b = qobject_cast<QToolButton*>(watched);
    // Only this toolbar's own buttons, and only when a hint hook is set.
    if (b && b->parent() == this && hooks_.hint) {
        if (event->type() == QEvent::MouseMove) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const CommandRow* row = findCommandRow(b->objectName().toStdString());
            const bool band = inHintBand(static_cast<int>(mouse->position().y()), b->height());
            // Outside the hint band, or for a button with no command row, the hint is cleared.
            hooks_.hint(band && row ? std::string(row->description) : std::string());
        } else if (event->type() == QEvent::Leave) {
            hooks_.hint("");
        }
    }
    // The base class returns false, so the button still gets every event.
    return QWidget::eventFilter(watched, event);
}

}  // namespace tavrix
