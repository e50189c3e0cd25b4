#pragma once
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <vector>

#include "gui/framework/CommandTarget.h"

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QToolBar;

namespace kovis::gui {

class CChildFrame;
class CommandRegistry;
class Document;
class View;

// The main window: an MDI area of child frames, menu 128 (no document window) or 129, toolbar
// 128, the status bar and the right-click menu 140. It routes every command through the active
// view, its document, itself and the application, and disables what nobody answers.
class CMainFrame : public QMainWindow, public CommandTarget {
    Q_OBJECT
public:
    CMainFrame();
    ~CMainFrame() override;

    QMdiArea* mdiArea() const { return m_mdiArea; }
    CChildFrame* activeChildFrame() const;
    View* activeView() const;
    Document* activeDocument() const;
    std::vector<CChildFrame*> childFrames() const;

    // The command chain, first to last: active view, its document, this frame, the application.
    std::vector<CommandTarget*> commandChain() const;
    CommandState commandState(int id) const;
    // Runs a command through the chain; false when nobody answers it or it is disabled.
    bool runCommand(int id);
    // Queues a command: it runs after the current handler has returned.
    void postCommand(int id);
    // Recomputes every command's enabled state now, or once the current event is done.
    void updateCommandStates();
    void requestCommandUpdate();

    QAction* action(int id) const;
    // Adds an entry that is not a numbered command (a panel's show/hide toggle) to the end of
    // both View menus.
    void addViewMenuAction(QAction* entry);
    QToolBar* toolBar() const { return m_toolBar; }
    // Status bar panes: 0 the message line, 1 the zoom text, 2..5 the key indicators, 6 (shown
    // beside the message line) the data value under the mouse.
    static constexpr int kValuePane = 6;
    void setPaneText(int pane, const QString& text);
    QString paneText(int pane) const;
    void setMessageText(const QString& text) { setPaneText(0, text); }
    // The recent-file entries of the file menus (at most four).
    void setRecentFiles(const QStringList& paths);
    // The pop-up menu 140 shown last, while it is open.
    QMenu* contextMenu() const { return m_contextMenu; }
    void showContextMenu(const QPoint& globalPos);

    void showChildFrame(CChildFrame* frame);
    // Sizes a frame to its view's content size, within the MDI area (moved up and left when it
    // would reach beyond it).
    void fitFrameToContent(CChildFrame* frame) { fitFrameToContent(frame, QRect()); }
    // The same within `room` (area coordinates; empty: the whole area), keeping the frame inside it.
    void fitFrameToContent(CChildFrame* frame, const QRect& room);
    // The part of the MDI area right of every window open (other than `frame`) when it is wide
    // enough to show something (kUsefulWidth); empty otherwise.
    QRect freeRoom(const CChildFrame* frame) const;
    static constexpr int kUsefulWidth = 320;
    // Document windows as tabs instead of overlapping frames (a user setting, kept).
    void setTabbedWindows(bool tabbed);
    bool tabbedWindows() const;
    void updateTitle();

signals:
    void commandPosted(int id);
    // Local files dropped on the window, in the order of the drop.
    void filesDropped(const QStringList& paths);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createToolBar();
    void createStatusBar();
    void createMenus();
    void registerFrameCommands();
    void onSubWindowActivated(QMdiSubWindow* window);
    void updateMenuBar();
    void fillWindowList(QMenu* menu);
    void arrangeIcons();
    void updateKeyIndicators(quint32 nativeModifiers);

    QMdiArea* m_mdiArea = nullptr;
    CommandRegistry* m_registry = nullptr;
    QToolBar* m_toolBar = nullptr;
    std::vector<QLabel*> m_panes;
    QString m_idleMessage;
    std::vector<QMenu*> m_menu128, m_menu129;
    QMenu* m_windowMenu = nullptr;
    QAction* m_tabbedAction = nullptr;
    std::vector<QAction*> m_windowListActions;
    QPointer<QMenu> m_contextMenu;
    QPointer<Document> m_titleDocument;
    bool m_updatePending = false;
};

// The running application's main frame; nullptr before it exists.
CMainFrame* MainFrame();
// Asks the main frame to recompute command states once the current event is done.
void RefreshCommands();

}  // namespace kovis::gui
