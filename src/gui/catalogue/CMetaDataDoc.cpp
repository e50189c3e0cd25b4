/*
 * Keeps one QTextDocument as the whole content, with its modified flag as the only record of
 * unsaved changes. Editing sets the flag; loading a file, showing a report and the saved signal
 * clear it, and canClose reads it to decide whether to ask.
 */
#include "gui/catalogue/CMetaDataDoc.h"

#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <ostream>

#include "core/strings/Messages.h"
#include "gui/framework/CommandIds.h"
#include "gui/framework/MainFrame.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/Paths.h"
#include "gui/framework/View.h"

namespace kovis::gui {

namespace {
}

// The text is a child of this document and is deleted with it.
CMetaDataDoc::CMetaDataDoc() : m_text(new QTextDocument(this)) {
    commands().on(cmd::kSaveFile, [] { MainFrame()->postCommand(cmd::kFileSaveAs); });
    // What was saved is no longer a change.
    connect(this, &Document::saved, m_text, [this] { m_text->setModified(false); });
}

bool CMetaDataDoc::canClose() {
    if (!m_text->isModified()) return true;
    switch (ShowMessage(msg::kAskToSave, {title()}, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                        QMessageBox::Warning)) {
        case QMessageBox::Yes: return save();
        case QMessageBox::No: return true;
        // Cancel, and closing the box without an answer, keep the document open.
        default: return false;
    }
}

// The stream receives UTF-8 without formatting, with "\n" between paragraphs.
void CMetaDataDoc::serialize(std::ostream& out) const { out << m_text->toPlainText().toStdString(); }

void CMetaDataDoc::showReport(const QString& text, const QString& caption) {
    // Replacing the text this way also empties the undo history, so undo cannot bring back the
    // previous text.
    m_text->setPlainText(text);
    m_text->setModified(false);
    setTitle(caption);
    for (View* view : views()) {
        view->setCaption(caption);
        // The window opened empty at the default size; now it fits the report.
        if (MainFrame() && view->frame()) MainFrame()->fitFrameToContent(view->frame());
    }
}

bool CMetaDataDoc::loadPlainText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    // readAll does not report a failure itself, so the error state is checked before anything is
    // replaced. A failed load leaves the text, path and title as they were.
    if (file.error() != QFileDevice::NoError) return false;
    m_text->setPlainText(DecodeUserText(bytes.toStdString()));
    m_text->setModified(false);
    setPathName(path);
    setTitle(QFileInfo(path).fileName());
    return true;
}

}  // namespace kovis::gui
