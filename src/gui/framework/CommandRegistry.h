#pragma once
#include <QObject>
#include <functional>
#include <map>

#include "gui/framework/CommandTarget.h"
#include "gui/framework/MenuResources.h"

class QAction;
class QMenu;
class QToolBar;
class QWidget;

namespace kovis::gui {

// One QAction per command number, built from the menu, toolbar and accelerator tables. The
// action's text is its menu text, its status tip the first part of the command's string and its
// tool tip the part after the line break. Triggering an action hands the number to `trigger`.
class CommandRegistry : public QObject {
    Q_OBJECT
public:
    CommandRegistry(QWidget* owner, std::function<void(int)> trigger);

    QAction* action(int id) const;
    const std::map<int, QAction*>& actions() const { return m_actions; }

    // A popup of a menu table, made of the shared actions; the menu's objectName is `name`.
    QMenu* buildPopup(const resources::PopupMenu& popup, QWidget* parent, const QString& name);
    void fillToolbar(QToolBar& toolbar);
    // Sets every action's enabled (and checked) state.
    void refresh(const std::function<CommandState(int)>& query);

private:
    QAction* makeAction(int id, QWidget* owner);

    std::function<void(int)> m_trigger;
    std::map<int, QAction*> m_actions;
};

}  // namespace kovis::gui
