#pragma once
#include <QObject>
#include <QString>
#include <vector>

#include "gui/framework/CommandTarget.h"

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
    // Remembers a file saved under a name (the recent-file list).
    virtual void addToRecentFileList(const QString& path) = 0;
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
