#include "gui/framework/ChildFrame.h"

#include <QCloseEvent>

#include "gui/framework/Document.h"
#include "gui/framework/Pictures.h"
#include "gui/framework/View.h"

namespace kovis::gui {

CChildFrame::CChildFrame(QWidget* parent) : QMdiSubWindow(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(DocumentIcon());
}

CChildFrame::~CChildFrame() = default;

void CChildFrame::setView(View* view) {
    m_view = view;
    setWidget(view->widget());
}

void CChildFrame::closeWithoutAsking() {
    m_forceClose = true;
    close();
}

void CChildFrame::closeEvent(QCloseEvent* event) {
    Document* document = m_view ? m_view->document() : nullptr;
    // The document's last window asks whether the document may close; another window of it asks
    // only about what it holds itself (a picture processed in this window alone).
    if (!m_forceClose && document &&
        !(document->views().size() == 1 ? document->canClose() : m_view->canCloseWindow())) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

}  // namespace kovis::gui
