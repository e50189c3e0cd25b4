/*
 * Runs the main window: it routes each command number to the first of active view, document, frame
 * and application that handles it, and keeps menus, title, toolbar and status panes in step with
 * the active window. Actions and posted commands both end in runCommand(), which then requests a
 * refresh of the command states. Such requests are gathered into one zero-delay timer call. New
 * document windows enter through showChildFrame(), which places and sizes them and ties their
 * later changes to the menu bar and title. The registry has to exist before the toolbar and the
 * menus are built, as both take their actions from it.
 */
#include "gui/framework/MainFrame.h"
#include "gui/framework/ValueSettings.h"

#include <algorithm>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QDropEvent>
#include <QMimeData>
#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QSettings>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <new>

#include "core/strings/Messages.h"
#include "gui/framework/Application.h"
#include "gui/framework/ChildFrame.h"
#include "gui/framework/CommandIds.h"
#include "gui/framework/CommandRegistry.h"
#include "gui/framework/DocTemplate.h"
#include "gui/framework/Document.h"
#include "gui/framework/MenuResources.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/Pictures.h"
#include "gui/framework/View.h"
#include "core/strings/StringTable.h"

namespace kovis::gui {
namespace {

// Set by the constructor and cleared by the destructor; while it is null, RefreshCommands() does
// nothing.
CMainFrame* g_mainFrame = nullptr;

QString Text(int number) { return QString::fromStdString(LoadString(number)); }

// Status bar indicators after the two message panes: string numbers of their texts.
constexpr int kIndicators[] = {59142, 59137, 59138, 59139};  // ｶﾅ, CAP, NUM, SCRL
constexpr int kZoomPane = 1;

}  // namespace

CMainFrame* MainFrame() { return g_mainFrame; }

void RefreshCommands() {
    if (g_mainFrame) g_mainFrame->requestCommandUpdate();
}

CMainFrame::CMainFrame() {
    g_mainFrame = this;
    setObjectName(QStringLiteral("128"));
    setWindowIcon(AppIcon());
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("mdiClient"));
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdiArea);
    // Actions call back through runCommand(), so a menu click and a key follow the same route as a
    // posted command.
    m_registry = new CommandRegistry(this, [this](int id) { runCommand(id); });
    createToolBar();
    createStatusBar();
    createMenus();
    registerFrameCommands();
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &CMainFrame::onSubWindowActivated);
    // Command states are pulled from rules, not pushed by the objects they depend on, so events
    // that may change an answer, such as a focus or clipboard change, have to request a new round.
    connect(qApp, &QApplication::focusChanged, this, &CMainFrame::requestCommandUpdate);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &CMainFrame::requestCommandUpdate);
    // A filter on the application object sees the key events of every widget, so the lock
    // indicators follow keys typed in document windows and dialogs too.
    qApp->installEventFilter(this);
    updateMenuBar();
    updateTitle();
    updateCommandStates();
    setAcceptDrops(true);
    resize(1000, 700);
    // Needs the area and the menu entry made above, because setTabbedWindows() changes the view
    // mode and the entry's check mark together.
    if (QSettings().value(QStringLiteral("Settings/TabbedWindows"), false).toBool()) setTabbedWindows(true);
}

CMainFrame::~CMainFrame() {
    qApp->removeEventFilter(this);
    // The area reports its windows going away while the frame is half destroyed: stop listening.
    disconnect(m_mdiArea, nullptr, this, nullptr);
    // showChildFrame() connected these frames to this object. They are destroyed later, as
    // descendants of the frame, when the members its slots use are already gone.
    for (CChildFrame* frame : childFrames()) disconnect(frame, nullptr, this, nullptr);
    // Clears the pointer only if it still names this frame, so a frame created later stays
    // registered.
    if (g_mainFrame == this) g_mainFrame = nullptr;
}

void CMainFrame::createToolBar() {
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QString::number(cmd::kViewToolbar));
    m_toolBar->setIconSize(QSize(16, 15));
    m_toolBar->setAllowedAreas(Qt::AllToolBarAreas);
    m_toolBar->setMovable(true);
    m_registry->fillToolbar(*m_toolBar);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
}

void CMainFrame::createStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QString::number(cmd::kViewStatusBar));
    m_idleMessage = Text(57345);
    auto* message = new QLabel(m_idleMessage, bar);
    message->setObjectName(QStringLiteral("pane0"));
    // Stretch 1 gives the message line the width the other panes leave.
    bar->addWidget(message, 1);
    m_panes.push_back(message);
    // Pane 1 is as wide as the text "Zoom=55.555" in the frame's font; the indicators as wide as
    // their own texts, which show only while their key is locked.
    const QFontMetrics metrics(font());
    // A pane's number is its index in m_panes, taken before it is appended. With the message line
    // as pane 0, the zoom pane becomes 1 and the four indicators 2 to 5.
    auto addPane = [&](int width) {
        auto* pane = new QLabel(bar);
        pane->setObjectName(QStringLiteral("pane%1").arg(m_panes.size()));
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        pane->setAlignment(Qt::AlignCenter);
        // Adds the frame on both sides and 6 pixels of air: a text 70 wide with a frame width of 1
        // gives 70 + 2 + 6 = 78.
        pane->setFixedWidth(width + 2 * pane->frameWidth() + 6);
        // Permanent widgets stay visible during a temporary message, while those added with
        // addWidget(), the value pane among them, may be covered by it.
        bar->addPermanentWidget(pane);
        m_panes.push_back(pane);
    };
    addPane(metrics.horizontalAdvance(QStringLiteral("Zoom=55.555")));
    for (int indicator : kIndicators) addPane(metrics.horizontalAdvance(Text(indicator)));
    // Pane 6, beside the message line: the data value under the mouse in an image window.
    auto* value = new QLabel(bar);
    value->setObjectName(QStringLiteral("pane%1").arg(m_panes.size()));
    value->setFrameShape(QFrame::Panel);
    value->setFrameShadow(QFrame::Sunken);
    value->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("R=-0000.000 G=-0000.000 B=-0000.000")));
    bar->addWidget(value);
    m_panes.push_back(value);
    // Its context menu switches between physical values (scale_factor / add_offset applied) and
    // the stored ones; the choice is kept in the settings.
    auto* stored = new QAction(QStringLiteral("格納値を表示 (scale_factor / add_offset なし)"), value);
    stored->setObjectName(QStringLiteral("showStoredValues"));
    stored->setCheckable(true);
    // Set before the connection below, so showing the stored choice does not write it back.
    stored->setChecked(ShowStoredValues());
    connect(stored, &QAction::toggled, this, [](bool on) { SetShowStoredValues(on); });
    value->addAction(stored);
    value->setContextMenuPolicy(Qt::ActionsContextMenu);
    // After a command prompt (menu or toolbar hover) the message line goes back to idle.
    connect(bar, &QStatusBar::messageChanged, this, [this](const QString& text) {
        if (text.isEmpty()) m_panes[0]->setText(m_idleMessage);
    });
}

void CMainFrame::createMenus() {
    // Names each menu by table and position, such as "129.0" and "129.1". The states are refreshed
    // just before a menu opens, so it does not depend on a request that is still waiting.
    auto build = [this](int number, std::vector<QMenu*>& out) {
        int index = 0;
        for (const resources::PopupMenu& popup : resources::Menu(number)) {
            QMenu* menu = m_registry->buildPopup(popup, this, QStringLiteral("%1.%2").arg(number).arg(index++));
            connect(menu, &QMenu::aboutToShow, this, &CMainFrame::updateCommandStates);
            out.push_back(menu);
        }
    };
    build(128, m_menu128);
    build(129, m_menu129);
    // The window menu by its title: menus before it come and go.
    for (QMenu* menu : m_menu129)
        if (menu->title().startsWith(QStringLiteral("ｳｨﾝﾄﾞｳ"))) m_windowMenu = menu;
    // Menu 129 must contain a popup with that title, since m_windowMenu is used from here on
    // without a test.
    m_windowMenu->addSeparator();
    m_tabbedAction = m_windowMenu->addAction(QStringLiteral("タブで表示"));
    m_tabbedAction->setObjectName(QStringLiteral("tabbedWindows"));
    m_tabbedAction->setCheckable(true);
    m_tabbedAction->setStatusTip(QStringLiteral("ウィンドウをタブに並べて、1つずつ大きく表示します"));
    connect(m_tabbedAction, &QAction::toggled, this, &CMainFrame::setTabbedWindows);
    // The window list is made anew at each opening, so no code has to update it when windows open,
    // close or change their captions.
    connect(m_windowMenu, &QMenu::aboutToShow, this, [this] { fillWindowList(m_windowMenu); });
    // Puts the four recent-file entries into their empty state: the first shows the placeholder,
    // the other three are hidden.
    setRecentFiles({});
}

void CMainFrame::registerFrameCommands() {
    // isHidden() tells whether the bar itself was hidden. isVisible() would also be false while
    // the main frame is not shown yet, and the toggle would then start from the wrong state.
    commands().onToggle(
        cmd::kViewToolbar, [this] { m_toolBar->setVisible(m_toolBar->isHidden()); },
        [this] { return !m_toolBar->isHidden(); });
    commands().onToggle(
        cmd::kViewStatusBar, [this] { statusBar()->setVisible(statusBar()->isHidden()); },
        [this] { return !statusBar()->isHidden(); });
    // The three layout commands each hold a copy of this rule; it asks the area at call time and
    // so needs no update.
    auto hasWindows = [this] { return !m_mdiArea->subWindowList().isEmpty(); };
    commands().on(cmd::kWindowCascade, [this] { m_mdiArea->cascadeSubWindows(); }, hasWindows);
    commands().on(cmd::kWindowTile, [this] { m_mdiArea->tileSubWindows(); }, hasWindows);
    commands().on(cmd::kWindowArrange, [this] { arrangeIcons(); }, hasWindows);
    commands().on(
        cmd::kWindowNew,
        [this] {
            Document* document = activeDocument();
            if (document && document->docTemplate()) document->docTemplate()->openAnotherView(document);
        },
        [this] {
            Document* document = activeDocument();
            return document && document->canOpenAnotherWindow();
        });
}

// Null when no document window is open; activeView() and activeDocument() pass that null on.
CChildFrame* CMainFrame::activeChildFrame() const {
    // currentSubWindow() stays set while a dialog has the focus, so commands keep their target.
    return qobject_cast<CChildFrame*>(m_mdiArea->currentSubWindow());
}

View* CMainFrame::activeView() const {
    CChildFrame* frame = activeChildFrame();
    return frame ? frame->view() : nullptr;
}

Document* CMainFrame::activeDocument() const {
    View* view = activeView();
    return view ? view->document() : nullptr;
}

std::vector<CChildFrame*> CMainFrame::childFrames() const {
    std::vector<CChildFrame*> frames;
    for (QMdiSubWindow* window : m_mdiArea->subWindowList())
        if (auto* frame = qobject_cast<CChildFrame*>(window)) frames.push_back(frame);
    return frames;
}

// Built anew for each lookup, because the active window may change between two commands. The order
// sets the priority: a view can take over a number that its document or the frame also handles.
// The const_cast is needed as the chain holds non-const targets while state queries are const.
std::vector<CommandTarget*> CMainFrame::commandChain() const {
    std::vector<CommandTarget*> chain;
    if (View* view = activeView()) {
        chain.push_back(view);
        if (view->document()) chain.push_back(view->document());
    }
    chain.push_back(const_cast<CMainFrame*>(this));
    if (HasApp()) chain.push_back(&TheApp());
    return chain;
}

// Uses the same first-handler search as runCommand(), so a menu entry shows the state of the
// target that would really run it. A number nobody handles comes back disabled.
CommandState CMainFrame::commandState(int id) const {
    for (CommandTarget* target : commandChain())
        if (target->commands().handles(id)) return target->commands().state(id);
    return {};
}

// True means that a target took the command, even if it ran out of memory and only a message was
// shown. False means that nobody handles it or that its handler is disabled.
bool CMainFrame::runCommand(int id) {
    for (CommandTarget* target : commandChain()) {
        if (!target->commands().handles(id)) continue;
        // A disabled command is not run, even when it arrives by a key or a posted message.
        if (!target->commands().state(id).enabled) return false;
        try {
            target->commands().run(id);
        } catch (const std::bad_alloc&) {  // no command ends the program by running out of memory
            ShowMessage(msg::kImageTooLarge);
        }
        // The chain is not used again after the handler, which may have closed the view or
        // document it points to.
        requestCommandUpdate();
        return true;
    }
    return false;
}

// The signal goes out at once, the command runs in a later turn of the event loop. It therefore
// goes to the window that is active by then, not the one active at the time of the call. If the
// frame is destroyed first, Qt drops the call.
void CMainFrame::postCommand(int id) {
    emit commandPosted(id);
    QMetaObject::invokeMethod(this, [this, id] { runCommand(id); }, Qt::QueuedConnection);
}

void CMainFrame::updateCommandStates() {
    // Cleared before the rules are asked, so that a request made while they run schedules another
    // round instead of being lost.
    m_updatePending = false;
    m_registry->refresh([this](int id) { return commandState(id); });
}

// Turns a burst of requests into one refresh: ten focus changes before control returns to the
// event loop start one timer, and the other nine return at the first line.
void CMainFrame::requestCommandUpdate() {
    if (m_updatePending) return;
    m_updatePending = true;
    QTimer::singleShot(0, this, &CMainFrame::updateCommandStates);
}

QAction* CMainFrame::action(int id) const { return m_registry->action(id); }

// Goes into both menu sets, as only one of them is in the menu bar at a time. The menus share the
// entry without owning it, so it stays with the caller.
void CMainFrame::addViewMenuAction(QAction* entry) {
    for (const std::vector<QMenu*>* menus : {&m_menu128, &m_menu129})
        for (QMenu* menu : *menus)
            if (menu->title().startsWith(QStringLiteral("表示"))) menu->addAction(entry);
}

// Numbers outside the panes are ignored here, and paneText() gives an empty text for them.
void CMainFrame::setPaneText(int pane, const QString& text) {
    if (pane >= 0 && pane < static_cast<int>(m_panes.size())) m_panes[static_cast<std::size_t>(pane)]->setText(text);
}

QString CMainFrame::paneText(int pane) const {
    if (pane < 0 || pane >= static_cast<int>(m_panes.size())) return {};
    return m_panes[static_cast<std::size_t>(pane)]->text();
}

// With two paths, entries 1 and 2 show file names and entries 3 and 4 are hidden. Paths beyond the
// fourth are not shown.
void CMainFrame::setRecentFiles(const QStringList& paths) {
    for (int i = 0; i < cmd::kRecentFileCount; ++i) {
        QAction* entry = action(cmd::kRecentFile1 + i);
        if (i < paths.size()) {
            // The file name is inserted last, so a "%1" inside it is not taken for a place marker.
            // The menu shows only the name; the status tip holds the full path.
            entry->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(paths[i]).fileName()));
            entry->setStatusTip(paths[i]);
            entry->setVisible(true);
        } else {
            // An empty list shows the first entry, disabled, with the placeholder text.
            entry->setText(resources::MenuText(cmd::kRecentFile1));
            entry->setStatusTip(Text(cmd::kRecentFile1));
            // Entry 0 gets here only when the list is empty, so the placeholder never stands
            // beside real files.
            entry->setVisible(i == 0);
        }
    }
    requestCommandUpdate();
}

// Makes a new popup for each request and closes the one still open. Closing deletes the menu but
// not the shared actions, which belong to the frame.
void CMainFrame::showContextMenu(const QPoint& globalPos) {
    if (m_contextMenu) m_contextMenu->close();
    QMenu* menu = m_registry->buildPopup(resources::Menu(140).front(), this, QStringLiteral("140"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_contextMenu = menu;
    // This popup has no aboutToShow connection, unlike the menu bar's menus, so its states are
    // refreshed by hand.
    updateCommandStates();
    menu->popup(globalPos);
}

void CMainFrame::contextMenuEvent(QContextMenuEvent* event) {
    // The keyboard's menu key stands for a point outside the client area: nothing is shown.
    QRect client = rect();
    // bottom() is the last row inside the menu bar: a bar over rows 0 to 21 lets the client area
    // start at row 22.
    if (menuBar()->isVisible()) client.setTop(menuBar()->geometry().bottom() + 1);
    if (event->reason() == QContextMenuEvent::Keyboard || !client.contains(event->pos())) {
        event->ignore();
        return;
    }
    showContextMenu(event->globalPos());
    event->accept();
}

// Works in two rounds: all documents are asked before any window closes, so one refusal leaves the
// whole session as it was.
void CMainFrame::closeEvent(QCloseEvent* event) {
    // Each document is asked once, however many windows show it.
    std::vector<Document*> asked;
    for (CChildFrame* frame : childFrames()) {
        Document* document = frame->view() ? frame->view()->document() : nullptr;
        if (!document || std::find(asked.begin(), asked.end(), document) != asked.end()) continue;
        asked.push_back(document);
        if (!document->canQuit()) {
            event->ignore();
            return;
        }
    }
    // The answers are already in, so the windows close without asking again. The loop runs over a
    // copy of the list, which closing windows do not disturb.
    for (CChildFrame* frame : childFrames()) frame->closeWithoutAsking();
    QMainWindow::closeEvent(event);
}

// Only observes: the event goes on to the base class, whose answer is returned.
bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        updateKeyIndicators(static_cast<QKeyEvent*>(event)->nativeModifiers());
    return QMainWindow::eventFilter(watched, event);
}

namespace {

// Keeps only addresses that name local files. A drag of one file and one web link gives one path
// and is accepted; a drag of links alone gives none and is refused.
QStringList LocalFiles(const QMimeData* data) {
    QStringList paths;
    if (!data || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) paths.append(url.toLocalFile());
    return paths;
}

}  // namespace

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (LocalFiles(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void CMainFrame::dragMoveEvent(QDragMoveEvent* event) {
    if (LocalFiles(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    // The paths are copied out now, because the event and its data are gone when the queued signal
    // is sent.
    const QStringList paths = LocalFiles(event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The drop's source waits for this handler: the files open once it has returned.
    QMetaObject::invokeMethod(this, [this, paths] { emit filesDropped(paths); }, Qt::QueuedConnection);
}

// Bits are tested separately: a state of 0x12 lights both panes. Panes 3 and 4 are the second and
// third entries of kIndicators, since that list starts at pane 2. On other platforms both panes
// stay as they are.
void CMainFrame::updateKeyIndicators(quint32 nativeModifiers) {
    // Only the X11 key state tells the lock keys apart (Lock = 0x02, Mod2 = Num Lock = 0x10).
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    setPaneText(3, (nativeModifiers & 0x02) ? Text(59137) : QString());
    setPaneText(4, (nativeModifiers & 0x10) ? Text(59138) : QString());
}

// The order matters: the frame joins the area and is shown first, because its border can be
// measured only then. It is placed in the free room next, fitted to its content and finally
// activated.
void CMainFrame::showChildFrame(CChildFrame* frame) {
    m_mdiArea->addSubWindow(frame);
    // Once a frame is gone (the area forgets it after its destruction), menus and title follow.
    connect(frame, &QObject::destroyed, this, [this] {
        QTimer::singleShot(0, this, [this] {
            updateMenuBar();
            updateTitle();
            updateCommandStates();
        });
    });
    // The area rewrites the frame's title itself when a window is maximised or restored; ours is
    // set after it.
    auto titleLater = [this] { QTimer::singleShot(0, this, &CMainFrame::updateTitle); };
    connect(frame, &QMdiSubWindow::windowStateChanged, this, titleLater);
    connect(frame, &QWidget::windowTitleChanged, this, titleLater);
    frame->show();
    // A new window goes into the room the open ones leave, when there is some.
    const QRect room = freeRoom(frame);
    // Without free room the frame keeps the position the area gave it.
    if (!room.isEmpty()) frame->move(room.topLeft());
    fitFrameToContent(frame, room);
    m_mdiArea->setActiveSubWindow(frame);
    // The title follows the active document's name (it changes when the document is saved).
    updateMenuBar();
    updateTitle();
    updateCommandStates();
}

// Finds the strip to the right of all visible, unminimised windows; an empty result means no
// preference. In an area 1000 wide, a window at x 0 and 400 wide has right() 399, so the strip
// starts at 400 and is 600 wide. It counts only if that is at least kUsefulWidth.
QRect CMainFrame::freeRoom(const CChildFrame* frame) const {
    if (tabbedWindows()) return {};
    const QRect area = m_mdiArea->viewport()->rect();
    int right = 0;
    for (QMdiSubWindow* other : m_mdiArea->subWindowList()) {
        if (other == frame || !other->isVisible() || other->isMinimized()) continue;
        // A maximised window fills the area and leaves no strip.
        if (other->isMaximized()) return {};
        right = std::max(right, other->geometry().right() + 1);
    }
    // right is still 0 when no other window counted, and the new one then needs no special place.
    if (right == 0 || area.width() - right < kUsefulWidth) return {};
    return QRect(right, 0, area.width() - right, area.height());
}

// Sizes the frame so that its view's content just fits, within the free room or else the whole
// area. A view without a valid content size leaves the frame alone, and so do maximised and tabbed
// windows, whose size the area decides.
void CMainFrame::fitFrameToContent(CChildFrame* frame, const QRect& room) {
    View* view = frame->view();
    const QSize content = view ? view->contentSize() : QSize();
    if (!content.isValid() || frame->isMaximized() || !frame->widget() || tabbedWindows()) return;
    const QRect bounds = room.isEmpty() ? m_mdiArea->viewport()->rect() : room;
    const QSize area = bounds.size();
    // The frame's border and title bar around its widget, measured after each resize: the frame
    // lays its widget out only once it has a size of its own.
    for (int pass = 0; pass < 2; ++pass) {
        if (frame->layout()) frame->layout()->activate();
        const QSize decoration = frame->size() - frame->widget()->size();
        // A content of 512 x 512 with a decoration of 8 x 30 asks for 520 x 542. That is cut to
        // the area first and raised to the minimum size last, so the minimum wins in a very small
        // area.
        const QSize wanted = (content + decoration).boundedTo(area).expandedTo(frame->minimumSizeHint());
        QPoint position = frame->pos();
        // Moves the frame back inside the bounds: with bounds from 400 to 1000 and a width of 520,
        // x may be at most 480. The left edge is applied last, so a frame wider than the bounds
        // still starts inside them.
        position.setX(std::max(bounds.left(), std::min(position.x(), bounds.right() + 1 - wanted.width())));
        position.setY(std::max(bounds.top(), std::min(position.y(), bounds.bottom() + 1 - wanted.height())));
        frame->setGeometry(QRect(position, wanted));
    }
}

// The argument is ignored; the three updates read the current window from the area, which also
// covers the case of none being left.
void CMainFrame::onSubWindowActivated(QMdiSubWindow*) {
    updateMenuBar();
    updateTitle();
    updateCommandStates();
}

void CMainFrame::updateMenuBar() {
    const bool documentOpen = !m_mdiArea->subWindowList().isEmpty();
    const std::vector<QMenu*>& wanted = documentOpen ? m_menu129 : m_menu128;
    QMenuBar* bar = menuBar();
    // Each set has its own QMenu objects, so the count and the first menu are enough to recognise
    // the set on show. Returning early avoids rebuilding the bar on each activation.
    if (bar->actions().size() == static_cast<int>(wanted.size()) && bar->actions().front() == wanted.front()->menuAction())
        return;
    // Takes the menus off the bar without deleting them; they belong to the frame and are added
    // again at the next change.
    bar->clear();
    for (QMenu* menu : wanted) bar->addMenu(menu);
}

void CMainFrame::updateTitle() {
    // Lets go of the previous document first, so that a background document's new name does not
    // trigger an update. The full form of the title is "program - document - [window caption]".
    if (m_titleDocument) disconnect(m_titleDocument, &Document::titleChanged, this, &CMainFrame::updateTitle);
    Document* document = activeDocument();
    m_titleDocument = document;
    QString title = Text(128);
    if (document) {
        connect(document, &Document::titleChanged, this, &CMainFrame::updateTitle, Qt::UniqueConnection);
        title += QStringLiteral(" - ") + document->title();
    }
    // A maximised document window shows its caption in the frame's title, as it has no title bar.
    CChildFrame* active = activeChildFrame();
    if (active && active->isMaximized() && !active->windowTitle().isEmpty())
        title += QStringLiteral(" - [%1]").arg(active->windowTitle());
    setWindowTitle(title);
}

// Called by the menu entry, and by the constructor for the stored setting; either way it leaves
// view mode, check mark and setting in agreement.
void CMainFrame::setTabbedWindows(bool tabbed) {
    m_mdiArea->setViewMode(tabbed ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
    if (tabbed) {
        m_mdiArea->setTabsClosable(true);
        m_mdiArea->setTabsMovable(true);
        m_mdiArea->setDocumentMode(true);
    }
    if (m_tabbedAction && m_tabbedAction->isChecked() != tabbed) {
        // Without the blocker, the new check mark would emit toggled and call this function a
        // second time.
        const QSignalBlocker quiet(m_tabbedAction);
        m_tabbedAction->setChecked(tabbed);
    }
    QSettings().setValue(QStringLiteral("Settings/TabbedWindows"), tabbed);
}

bool CMainFrame::tabbedWindows() const { return m_mdiArea->viewMode() == QMdiArea::TabbedView; }

void CMainFrame::fillWindowList(QMenu* menu) {
    // Deleting an action also removes it from its menu, so the entries of the last opening vanish,
    // separator included. The menu's fixed entries are not in this list and remain.
    for (QAction* a : m_windowListActions) delete a;
    m_windowListActions.clear();
    const QList<QMdiSubWindow*> windows = m_mdiArea->subWindowList();
    if (windows.isEmpty()) return;
    m_windowListActions.push_back(menu->addSeparator());
    int number = 0;
    for (QMdiSubWindow* window : windows) {
        // The caption is inserted last, so place markers in it stay plain text. Numbering starts
        // at 1 in the order of subWindowList().
        QAction* entry = menu->addAction(QStringLiteral("&%1 %2").arg(++number).arg(window->windowTitle()));
        entry->setCheckable(true);
        entry->setChecked(window == m_mdiArea->currentSubWindow());
        connect(entry, &QAction::triggered, this, [this, window] { m_mdiArea->setActiveSubWindow(window); });
        m_windowListActions.push_back(entry);
    }
}

void CMainFrame::arrangeIcons() {
    // Minimised windows line up along the bottom of the area, left to right.
    int x = 0;
    const int bottom = m_mdiArea->viewport()->height();
    for (QMdiSubWindow* window : m_mdiArea->subWindowList()) {
        if (!window->isMinimized()) continue;
        // With icons 160 wide and 30 high in an area 600 high, the first goes to (0, 570) and the
        // second to (160, 570). The row does not wrap.
        window->move(x, bottom - window->height());
        x += window->width();
    }
}

}  // namespace kovis::gui
