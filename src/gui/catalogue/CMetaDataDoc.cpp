#include "gui/catalogue/CMetaDataDoc.h"

#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <ostream>

#include "gui/framework/CommandIds.h"
#include "gui/framework/MainFrame.h"
#include "gui/framework/Paths.h"
#include "gui/framework/View.h"

namespace kovis::gui {

CMetaDataDoc::CMetaDataDoc() : m_text(new QTextDocument(this)) {
    commands().on(cmd::kSaveFile, [] { MainFrame()->postCommand(cmd::kFileSaveAs); });
}

void CMetaDataDoc::serialize(std::ostream& out) const { out << m_text->toPlainText().toStdString(); }

void CMetaDataDoc::showReport(const QString& text, const QString& caption) {
    m_text->setPlainText(text);
    m_text->setModified(false);
    setTitle(caption);
    for (View* view : views()) view->setCaption(caption);
}

bool CMetaDataDoc::loadPlainText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return false;
    m_text->setPlainText(DecodeUserText(bytes.toStdString()));
    m_text->setModified(false);
    setPathName(path);
    setTitle(QFileInfo(path).fileName());
    return true;
}

}  // namespace kovis::gui
