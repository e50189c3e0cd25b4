/*
 * Starts a complete application for a GUI test and drives it through its main frame. The
 * constructor points the settings at a temporary directory before it creates the application,
 * openFile queues a scripted answer and then runs the open command, and run refreshes the command
 * states before it dispatches. Events are drained after start, opening and shutdown, so a test
 * sees finished windows.
 */
#include "support/AppFixture.h"

#include <QApplication>
#include <QSettings>
#include <QFile>
#include <QTemporaryDir>

#include "gui/framework/CommandIds.h"
#include "gui/framework/MainFrame.h"
#include "gui/framework/View.h"
#include "gui/shell/CPlivexApp.h"

namespace kovis::testing {

AppFixture::AppFixture() {
    // Settings of this test process only (test binaries may run in parallel), never the user's.
    static QTemporaryDir configHome;
    // A static initialiser runs once per process, and it must come before the first QSettings,
    // which looks up its location from this variable.
    static const bool configured = qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));
    Q_UNUSED(configured);
    QSettings(QStringLiteral("Local AppWizard-Generated Applications"), QStringLiteral("KOVIS HDF Viewer")).clear();
    m_app = std::make_unique<gui::CPlivexApp>();
    m_app->InitInstance();
    settle();
}

AppFixture::~AppFixture() {
    // The application goes first, while the scripted questions are still installed to answer
    // anything asked during closing.
    m_app.reset();
    settle();
}

gui::CMainFrame& AppFixture::frame() { return *m_app->mainFrame(); }

gui::Document* AppFixture::openFile(const QString& path) {
    m_questions.answerOpen(path);
    if (!run(gui::cmd::kFileOpen)) return nullptr;
    settle();
    gui::View* view = frame().activeView();
    return view ? view->document() : nullptr;
}

bool AppFixture::run(int command) {
    frame().updateCommandStates();
    return frame().runCommand(command);
}

void AppFixture::settle() {
    // Several rounds, since handling one event can post another. Deferred deletes are sent
    // explicitly because processEvents alone leaves them waiting when no event loop runs.
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace kovis::testing
