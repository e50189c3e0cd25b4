/*
 * Builds one QAction per command number and lets the popups and the toolbar share it, so a single
 * refresh() changes a command's look everywhere. The constructor creates the actions first;
 * buildPopup() and fillToolbar() then only look them up by number. A triggered action passes its
 * number to the callback and knows nothing of who handles it.
 */
#include "gui/framework/CommandRegistry.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include "gui/framework/CommandIds.h"
#include "gui/framework/Pictures.h"
#include "core/strings/StringTable.h"

namespace kovis::gui {
namespace {

// A command's string is "status prompt\ntool tip"; the tool tip part is optional.
QStringList PromptAndTip(int id) {
    // A number without a string becomes one empty part, and the padding below makes it two, so
    // callers may index [0] and [1] untested.
    QStringList parts = QString::fromStdString(FindString(id).value_or(std::string())).split(QLatin1Char('\n'));
    while (parts.size() < 2) parts.append(QString());
    return parts;
}

// Swallows tool-tip requests on toolbar buttons whose command string has no tip part.
class NoToolTip : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::ToolTip; }
};

}  // namespace

CommandRegistry::CommandRegistry(QWidget* owner, std::function<void(int)> trigger)
    : QObject(owner), m_trigger(std::move(trigger)) {
    // The actions must exist before the accelerators are read: at() throws for an accelerator
    // whose command is not in AllCommands().
    for (int id : resources::AllCommands()) m_actions[id] = makeAction(id, owner);
    for (const resources::Accelerator& accelerator : resources::Accelerators128()) {
        QAction* a = m_actions.at(accelerator.command);
        QList<QKeySequence> keys = a->shortcuts();
        // setShortcuts() replaces the whole list, so the new key is added to the present ones; a
        // command with two accelerators keeps both.
        keys.append(accelerator.key);
        a->setShortcuts(keys);
    }
}

QAction* CommandRegistry::makeAction(int id, QWidget* owner) {
    const QStringList promptAndTip = PromptAndTip(id);
    QString text = resources::MenuText(id);
    // A command in no menu is named by its tip, or by its prompt when it has no tip.
    if (text.isEmpty()) text = promptAndTip[1].isEmpty() ? promptAndTip[0] : promptAndTip[1];
    auto* a = new QAction(text, owner);
    a->setObjectName(QString::number(id));
    a->setStatusTip(promptAndTip[0]);
    a->setToolTip(promptAndTip[1]);
    a->setIcon(ToolbarPicture(id));
    a->setIconVisibleInMenu(false);
    a->setShortcutContext(Qt::WindowShortcut);
    // Stays disabled until the first refresh() has asked for its state.
    a->setEnabled(false);
    owner->addAction(a);  // accelerators work whichever menu bar is shown
    connect(a, &QAction::triggered, this, [this, id] { m_trigger(id); });
    return a;
}

QAction* CommandRegistry::action(int id) const {
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

// The menu does not own the shared actions; deleting it leaves them with the widget they were
// created for.
QMenu* CommandRegistry::buildPopup(const resources::PopupMenu& popup, QWidget* parent, const QString& name) {
    auto* menu = new QMenu(popup.title, parent);
    menu->setObjectName(name);
    for (int id : popup.commands) {
        if (id == resources::kSeparator) {
            menu->addSeparator();
            continue;
        }
        menu->addAction(action(id));
        // The recent-file entries follow the first one; they show only when the list has them.
        if (id == cmd::kRecentFile1)
            for (int i = 1; i < cmd::kRecentFileCount; ++i) menu->addAction(action(id + i));
    }
    return menu;
}

void CommandRegistry::fillToolbar(QToolBar& toolbar) {
    auto* noToolTip = new NoToolTip(&toolbar);
    for (int id : resources::Toolbar128()) {
        if (id == resources::kSeparator) {
            toolbar.addSeparator();
            continue;
        }
        QAction* a = action(id);
        toolbar.addAction(a);
        QWidget* button = toolbar.widgetForAction(a);
        button->setObjectName(QStringLiteral("button%1").arg(id));
        // For an empty tool tip QAction falls back to its text, so leaving the tip empty is not
        // enough to keep the button silent.
        if (PromptAndTip(id)[1].isEmpty()) button->installEventFilter(noToolTip);
    }
}

void CommandRegistry::refresh(const std::function<CommandState(int)>& query) {
    for (auto& [id, a] : m_actions) {
        const CommandState state = query(id);
        a->setEnabled(state.enabled);
        a->setCheckable(state.checked.has_value());
        // This emits toggled, while commands are connected to triggered, so a refresh does not run
        // them.
        if (state.checked) a->setChecked(*state.checked);
    }
}

}  // namespace kovis::gui
