#pragma once
#include <QString>
#include <memory>

#include "fixtures/TempDir.h"
#include "support/ScriptedQuestions.h"

namespace kovis::gui {
class CMainFrame;
class CPlivexApp;
class Document;
class View;
}  // namespace kovis::gui

namespace kovis::testing {

// A started application on the offscreen platform with scripted questions and settings in a
// test location. One per test function; destroying it closes every window.
class AppFixture {
public:
    AppFixture();
    ~AppFixture();

    gui::CPlivexApp& app() { return *m_app; }
    gui::CMainFrame& frame();
    ScriptedQuestions& questions() { return m_questions; }
    const fixtures::TempDir& dir() const { return m_dir; }

    // File > Open on `path` through the scripted file dialog; the new tree's document.
    gui::Document* openFile(const QString& path);
    // Runs the command through the main frame's chain; false when disabled or unanswered.
    bool run(int command);
    // Lets queued (posted) commands and deferred updates run.
    static void settle();

private:
    fixtures::TempDir m_dir;
    ScriptedQuestions m_questions;
    std::unique_ptr<gui::CPlivexApp> m_app;
};

}  // namespace kovis::testing
