/*
 * Edits and prints the text of a CMetaDataDoc. The constructor ties the print and edit commands to
 * this view, and onInitialUpdate makes the document's own QTextDocument the one being edited, so
 * typing changes the document directly and nothing is copied back. The three print commands differ
 * in how they get a printer and then share printOn. Both base classes have a document():
 * View::document() is the CMetaDataDoc, QTextEdit::document() the text inside it.
 */
#include "gui/catalogue/CFileViewView.h"

#include <QStyle>
#include <algorithm>

#include <QContextMenuEvent>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>

#include "gui/catalogue/CMetaDataDoc.h"
#include "gui/framework/CommandIds.h"
#include "gui/framework/MainFrame.h"
#include "gui/framework/ModalQuestions.h"

namespace kovis::gui {

CFileViewView::CFileViewView() : View(this) {
    setLineWrapMode(QTextEdit::WidgetWidth);
    commands().on(cmd::kFilePrint, [this] { OnFilePrint(); });
    commands().on(cmd::kFilePrintDirect, [this] { OnFilePrintDirect(); });
    commands().on(cmd::kFilePrintPreview, [this] { OnFilePrintPreview(); });
    // The first test guards GetDocument() while no document is attached to the view.
    commands().on(cmd::kEditUndo, [this] { undo(); }, [this] { return View::document() && GetDocument()->text()->isUndoAvailable(); });
    commands().on(cmd::kEditCut, [this] { cut(); }, [this] { return textCursor().hasSelection() && !isReadOnly(); });
    commands().on(cmd::kEditCopy, [this] { copy(); }, [this] { return textCursor().hasSelection(); });
    commands().on(cmd::kEditPaste, [this] { paste(); }, [this] { return canPaste(); });
    // Whether copy, cut and undo are enabled depends on the selection and the undo stack, so the
    // command states are refreshed when either changes.
    connect(this, &QTextEdit::copyAvailable, this, [] { RefreshCommands(); });
    connect(this, &QTextEdit::undoAvailable, this, [] { RefreshCommands(); });
}

// The cast is unchecked: the view must be attached to a CMetaDataDoc. Null stays null.
CMetaDataDoc* CFileViewView::GetDocument() const { return static_cast<CMetaDataDoc*>(View::document()); }

// An empty text gives an invalid QSize. Otherwise the height covers 8 to 36 lines: a 3-line text
// gets 8, a 100-line text 36.
QSize CFileViewView::contentSize() const {
    const QString text = View::document() ? toPlainText() : QString();
    if (text.isEmpty()) return {};
    const QFontMetrics metrics(currentFont());
    int widest = 0, lines = 0;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        // One very long line must not stretch the window, so only its first 120 characters are
        // measured.
        widest = std::max(widest, metrics.horizontalAdvance(line.left(120).toString()));
        ++lines;
    }
    // Room for the frame and the document margin on both sides, a scroll bar, and 4 spare pixels.
    const int margin = 2 * frameWidth() + 2 * int(QTextEdit::document()->documentMargin()) + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
    // Short lines still get the width of 40 digits.
    return {std::max(widest, metrics.horizontalAdvance(QString(40, QLatin1Char('0')))) + margin,
            metrics.lineSpacing() * std::clamp(lines, 8, 36) + margin};
}

void CFileViewView::onInitialUpdate() {
    QTextDocument* text = GetDocument()->text();
    // The text stays a child of the CMetaDataDoc, so closing the view does not delete it.
    setDocument(text);
    // Courier New 10 points, the modern (fixed-pitch) family when Courier New is missing.
    QFont font(QStringLiteral("Courier New"));
    font.setPointSize(10);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    text->setDefaultFont(font);
    // The default font covers the text as a whole; this format gives newly typed text the same
    // font and the palette's text colour.
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(palette().text());
    setCurrentCharFormat(format);
    text->setModified(false);
}

void CFileViewView::printOn(QPrinter& printer) const {
    printer.setPageMargins(m_pageMargins, QPageLayout::Millimeter);
    GetDocument()->text()->print(&printer);
}

void CFileViewView::OnFilePrint() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, MainFrame());
    if (textCursor().hasSelection()) dialog.setOption(QAbstractPrintDialog::PrintSelection);
    if (Questions().exec(dialog) == QDialog::Accepted) printOn(printer);
}

void CFileViewView::OnFilePrintDirect() {
    // A QPrinter built without a dialog stands for the system's default printer.
    QPrinter printer(QPrinter::HighResolution);
    printOn(printer);
}

void CFileViewView::OnFilePrintPreview() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, MainFrame());
    // The preview asks for its pages through this signal and passes its own printer. Going through
    // printOn gives the preview the same margins as the printout.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { printOn(*p); });
    Questions().exec(preview);
}

void CFileViewView::contextMenuEvent(QContextMenuEvent* event) {
    // The main frame's pop-up menu serves every window alike.
    event->ignore();
}

}  // namespace kovis::gui
