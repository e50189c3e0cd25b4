#pragma once
#include <QMarginsF>
#include <QTextEdit>

#include "gui/framework/View.h"

class QPrinter;

namespace kovis::gui {

class CMetaDataDoc;

// The metadata text editor: Courier New 10 points, half-inch page margins for printing. It
// answers print (57607), print without the dialog (57608), print preview (57609), undo, cut,
// copy and paste.
class CFileViewView : public QTextEdit, public View {
    Q_OBJECT
public:
    CFileViewView();
    CMetaDataDoc* GetDocument() const;
    void onInitialUpdate() override;
    // Wide enough for the longest line (up to 120 characters) and tall enough for 36 lines of
    // the text; an empty text leaves the frame at the default size.
    QSize contentSize() const override;

    // Page margins of the printout, in millimetres (720 twips = 12.7 mm on every side).
    QMarginsF pageMargins() const { return m_pageMargins; }
    // Prints the text on `printer` with the view's page margins.
    void printOn(QPrinter& printer) const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void OnFilePrint();
    void OnFilePrintDirect();
    void OnFilePrintPreview();

    QMarginsF m_pageMargins{12.7, 12.7, 12.7, 12.7};
};

}  // namespace kovis::gui
