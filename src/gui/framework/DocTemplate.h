#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "gui/framework/HandOff.h"

namespace kovis::gui {

class Document;
class View;

// One document type: makes a document and its view in a new child frame. The seven types of the
// program are listed in src/gui/shell/DocumentTypes.cpp.
class DocTemplate : public QObject {
    Q_OBJECT
public:
    using DocumentFactory = std::function<Document*()>;
    using ViewFactory = std::function<View*()>;

    // `className` names the document class (for the reader); an empty factory marks a type whose
    // classes are not built: it opens nothing.
    DocTemplate(int order, QString className, int openCommand, DocumentFactory makeDocument, ViewFactory makeView,
                QObject* parent = nullptr);

    int order() const { return m_order; }
    const QString& className() const { return m_className; }
    int openCommand() const { return m_openCommand; }  // 0: only the new-document command opens it
    bool isAvailable() const { return bool(m_makeDocument) && bool(m_makeView); }
    // The type name of document string 129, shown by the new-document dialog.
    static QString typeName();
    // The save dialog's filters of document string 129.
    static QStringList fileFilters();
    static QString defaultSuffix();

    // Creates frame, view and document (view first), runs the new-document step with `handOff`
    // and shows the frame. On failure all three are destroyed and nullptr returned.
    Document* openDocumentFile(const HandOff& handOff = {});
    // Another view of `document` in a new frame (command 57648).
    View* openAnotherView(Document* document);

private:
    QString nextUntitledTitle();

    int m_order;
    QString m_className;
    int m_openCommand;
    DocumentFactory m_makeDocument;
    ViewFactory m_makeView;
    int m_untitledCount = 0;
};

// Factories for the type list: MakeDocument<CTTDoc>, MakeView<CVGroupView>.
template <typename T>
DocTemplate::DocumentFactory MakeDocument() {
    return [] { return static_cast<Document*>(new T()); };
}
template <typename T>
DocTemplate::ViewFactory MakeView() {
    return [] { return static_cast<View*>(new T()); };
}

}  // namespace kovis::gui
