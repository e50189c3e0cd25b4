/*
 * Ties a view to its document and to the child frame around its widget.
 */
#include "gui/framework/View.h"

#include <QWidget>

#include "gui/framework/ChildFrame.h"
#include "gui/framework/Document.h"

namespace kovis::gui {

View::~View() {
    if (m_document) m_document->removeView(this);
}

CChildFrame* View::frame() const {
    // Searched anew at each call, so the result is null while no child frame is among the widget's
    // parents.
    for (QWidget* w = m_widget->parentWidget(); w; w = w->parentWidget())
        if (auto* frame = qobject_cast<CChildFrame*>(w)) return frame;
    return nullptr;
}

void View::setCaption(const QString& caption) {
    if (CChildFrame* f = frame()) f->setWindowTitle(caption);
}

}  // namespace kovis::gui
