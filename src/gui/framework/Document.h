#pragma once
#include <QObject>
#include <QString>
#include <iosfwd>
#include <string>
#include <vector>

#include "gui/framework/CommandTarget.h"

namespace kovis::gui {

class DocTemplate;
struct HandOff;
class View;

// Base of every document. A document is created empty by its template, fills itself in
// onNewDocument() (from the hand-off the template passes) and lives while it has views.
// Second link of the command chain: it answers save (57603), save as (57604) and close (57602).
class Document : public QObject, public CommandTarget {
    Q_OBJECT
public:
    Document();
    ~Document() override;

    // The new-document step: reads whatever the document shows, as `handOff` names it (the
    // snapshot is the template's: copy what the document keeps). Returning false discards the
    // document, its view and its frame; the document reports the reason itself.
    virtual bool onNewDocument(const HandOff& handOff) { return true; }
    // Writes the document's contents for a save. The default stores nothing (an empty file).
    virtual void serialize(std::ostream& out) const;
    // Writes the saved file. The default writes serialize()'s bytes through a temporary file;
    // a document with large contents overrides it to stream them. False with `error` set on failure.
    virtual bool writeFile(const std::string& path, std::string& error) const;
    // The close test, for closing the document's last window or the document itself: false keeps
    // it open. The default asks each of its windows (View::canCloseWindow) in turn.
    virtual bool canClose();
    // Asked for each document when the program is to end: by default the close test.
    virtual bool canQuit() { return canClose(); }
    // The file name (without extension) a save dialog proposes for an unsaved document: the
    // dataset it shows; empty for the document's title.
    virtual QString saveName() const { return {}; }
    // False for a document that stores nothing (a file tree): save and save as are disabled
    // instead of writing an empty file.
    virtual bool hasContentToSave() const { return true; }
    // Whether command 57648 may show this document in another window: any document may.
    virtual bool canOpenAnotherWindow() const { return true; }

    const QString& title() const { return m_title; }
    void setTitle(const QString& title);
    const QString& pathName() const { return m_pathName; }  // empty until saved under a name
    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

    const std::vector<View*>& views() const { return m_views; }
    DocTemplate* docTemplate() const { return m_template; }

    // Saves under the current name, asking for one first when there is none. False when
    // cancelled or failed (the failure is reported).
    bool save();
    bool saveAs();
    bool saveTo(const QString& path);
    // Closes every window of this document, without asking.
    void closeDocument();

signals:
    void titleChanged(const QString& title);
    // After a save wrote the document's file.
    void saved();

protected:
    // For documents that read a named file: later saves go back to it.
    void setPathName(const QString& path) { m_pathName = path; }

private:
    friend class DocTemplate;
    friend class View;
    void addView(View* view);
    void removeView(View* view);

    DocTemplate* m_template = nullptr;
    std::vector<View*> m_views;
    QString m_title;
    QString m_pathName;
    bool m_modified = false;
    bool m_open = false;  // set once the new-document step succeeded; then the last view closing deletes it
};

}  // namespace kovis::gui
