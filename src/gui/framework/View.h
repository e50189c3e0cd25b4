#pragma once
#include <QSize>
#include <QString>

#include "gui/framework/CommandTarget.h"

class QWidget;

namespace kovis::gui {

class CChildFrame;
class Document;

// Base of every view: the first link of the command chain. A view is a widget that also derives
// from View, constructed as `class CMyView : public QTreeWidget, public View` with `View(this)`.
// It lives in a child frame and shows one document.
class View : public CommandTarget {
public:
    explicit View(QWidget* self) : m_widget(self) {}
    ~View() override;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Runs once after the document's new-document step succeeded, before the frame shows.
    virtual void onInitialUpdate() {}
    // The widget size that shows the whole content (a picture at its zoom, every cell of a table);
    // an invalid size leaves the frame at the area's default size. A new frame opens at this
    // size, up to the free part of the main window.
    virtual QSize contentSize() const { return {}; }
    // Asked when the user closes this window while other windows of its document stay open (the
    // document's last window asks the document, Document::canClose): false keeps it open. A view
    // holding work of its own that was not saved asks about it here; the default asks nothing.
    virtual bool canCloseWindow() { return true; }

    QWidget* widget() const { return m_widget; }
    Document* document() const { return m_document; }
    CChildFrame* frame() const;
    // Sets the caption of the view's frame window (child frames add no document title).
    void setCaption(const QString& caption);

private:
    friend class Document;
    QWidget* m_widget;
    Document* m_document = nullptr;
};

}  // namespace kovis::gui
