#pragma once
#include <QObject>
#include <QString>
#include <vector>

#include "gui/framework/CommandTarget.h"
#include "gui/framework/HandOff.h"

namespace kovis::gui {

class CMainFrame;
class DocTemplate;

// Base of the application object: the last link of the command chain. There is one at a time,
// reached through TheApp().
class Application : public QObject, public CommandTarget {
    Q_OBJECT
public:
    Application();
    ~Application() override;

    virtual CMainFrame* mainFrame() const = 0;
    // The hand-off state: what the next document to open is told to show. A window that hands
    // work on reads it, changes what its command sets and gives the value back before it posts
    // the open command; the fields it does not set keep their values.
    virtual HandOff handOff() const = 0;
    virtual void setHandOff(const HandOff& value) = 0;
    // The working directory at start-up (the first definition data directory).
    virtual QString startDirectory() const = 0;
    // The filter list file; the filtering dialog may choose another one for the rest of the run.
    virtual QString& filterListPath() = 0;
    // The document types, in registration order.
    const std::vector<DocTemplate*>& templates() const { return m_templates; }

protected:
    void addTemplate(DocTemplate* docTemplate);

private:
    std::vector<DocTemplate*> m_templates;
};

Application& TheApp();
bool HasApp();

}  // namespace kovis::gui
