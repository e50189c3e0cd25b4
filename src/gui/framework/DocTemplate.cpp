#include "gui/framework/DocTemplate.h"

#include <QMdiArea>
#include <QStringList>

#include "gui/framework/Application.h"
#include "gui/framework/ChildFrame.h"
#include "gui/framework/Document.h"
#include "gui/framework/DocumentStep.h"
#include "gui/framework/MainFrame.h"
#include "gui/framework/View.h"
#include "core/strings/StringTable.h"

namespace kovis::gui {
namespace {


// Document string 129: "\nKOVIS HDF View\nKOVIS HDF View\ncsv ファイル(*.csv)\n.csv\n...":
// window title, type name, new-file name, filter name, filter extension, registry names.
QString DocumentStringField(int index) {
    const QStringList fields = QString::fromStdString(LoadString(129)).split(QLatin1Char('\n'));
    return index < fields.size() ? fields[index] : QString();
}

}  // namespace

DocTemplate::DocTemplate(int order, QString className, int openCommand, DocumentFactory makeDocument,
                         ViewFactory makeView, QObject* parent)
    : QObject(parent), m_order(order), m_className(std::move(className)), m_openCommand(openCommand),
      m_makeDocument(std::move(makeDocument)), m_makeView(std::move(makeView)) {}

QString DocTemplate::typeName() { return DocumentStringField(1); }

QStringList DocTemplate::fileFilters() {
    return {DocumentStringField(3), QStringLiteral("すべてのﾌｧｲﾙ (*)")};
}

QString DocTemplate::defaultSuffix() { return DocumentStringField(4).mid(1); }

QString DocTemplate::nextUntitledTitle() { return typeName() + QString::number(++m_untitledCount); }

Document* DocTemplate::openDocumentFile(const HandOff& handOff) {
    if (!isAvailable()) return nullptr;
    CMainFrame* mainFrame = TheApp().mainFrame();
    auto* frame = new CChildFrame;
    View* view = m_makeView();
    frame->setView(view);
    // The frame joins the MDI area only once the document has filled itself.

    Document* document = m_makeDocument();
    document->setParent(this);
    document->m_template = this;
    document->setTitle(nextUntitledTitle());
    document->addView(view);
    if (!RunDocumentStep([document, &handOff] { return document->onNewDocument(handOff); })) {
        delete frame;     // takes the view, which lets go of the document
        delete document;  // never opened: nobody else refers to it
        return nullptr;
    }
    document->m_open = true;
    view->onInitialUpdate();
    mainFrame->showChildFrame(frame);
    return document;
}

View* DocTemplate::openAnotherView(Document* document) {
    if (!isAvailable() || !document) return nullptr;
    auto* frame = new CChildFrame;
    View* view = m_makeView();
    frame->setView(view);
    View* first = document->views().empty() ? nullptr : document->views().front();
    document->addView(view);
    view->onInitialUpdate();
    // Views that caption their frame while their document reads (tables, pictures) leave the
    // new window's caption to the first window's.
    if (frame->windowTitle().isEmpty() && first && first->frame()) frame->setWindowTitle(first->frame()->windowTitle());
    TheApp().mainFrame()->showChildFrame(frame);
    return view;
}

}  // namespace kovis::gui
