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
    // Only the document's last window asks whether the document may close.
    if (!m_forceClose && document && document->views().size() == 1 && !document->canClose()) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

}  // namespace kovis::gui
