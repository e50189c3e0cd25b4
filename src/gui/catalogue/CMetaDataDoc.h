#pragma once
#include "gui/framework/Document.h"

class QTextDocument;

namespace kovis::gui {

// The metadata text window's document: an editable text, saved as plain text. It starts empty;
// closing it while its text has changes since it was opened or saved asks whether to save them.
class CMetaDataDoc : public Document {
    Q_OBJECT
public:
    CMetaDataDoc();

    QTextDocument* text() const { return m_text; }
    void serialize(std::ostream& out) const override;
    // Unchanged text: true. Changed text: asks "save the changes?"; yes saves (false when the save
    // is cancelled or fails), no discards, cancel keeps the window open.
    bool canClose() override;
    bool canOpenAnotherWindow() const override { return true; }
    // Reads a plain-text file into the document (a recent-file entry); false when unreadable.
    bool loadPlainText(const QString& path);
    // Shows a generated text (an object's attributes and storage), unmodified, and captions the
    // window with `caption`.
    void showReport(const QString& text, const QString& caption);

private:
    QTextDocument* m_text;
};

}  // namespace kovis::gui
