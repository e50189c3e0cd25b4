#pragma once
#include <QMdiSubWindow>

namespace kovis::gui {

class View;

// The frame of one document window inside the main frame's MDI area. It holds one view and
// leaves its caption to that view (no document title is added).
class CChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit CChildFrame(QWidget* parent = nullptr);
    ~CChildFrame() override;

    void setView(View* view);
    View* view() const { return m_view; }
    // Closes the window without the document's close test (the document is closing).
    void closeWithoutAsking();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    View* m_view = nullptr;
    bool m_forceClose = false;
};

}  // namespace kovis::gui
