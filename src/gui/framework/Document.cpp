#include "gui/framework/Document.h"

#include <QFileInfo>
#include <algorithm>
#include <sstream>

#include "core/io/SafeFileWriter.h"
#include "core/strings/Messages.h"
#include "gui/framework/Application.h"
#include "gui/framework/ChildFrame.h"
#include "gui/framework/CommandIds.h"
#include "gui/framework/DocTemplate.h"
#include "gui/framework/MainFrame.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ModalQuestions.h"
#include "gui/framework/Paths.h"
#include "gui/framework/View.h"

namespace kovis::gui {

// Message shown when a save fails: "%1 を保存できませんでした。" plus the reason.

Document::Document() {
    commands().on(cmd::kFileSave, [this] { save(); }, [this] { return hasContentToSave(); });
    commands().on(cmd::kFileSaveAs, [this] { saveAs(); }, [this] { return hasContentToSave(); });
    commands().on(cmd::kFileClose, [this] {
        if (canClose()) closeDocument();
    });
}

Document::~Document() = default;

void Document::serialize(std::ostream&) const {}

bool Document::canClose() {
    for (View* view : m_views)
        if (!view->canCloseWindow()) return false;
    return true;
}

void Document::setTitle(const QString& title) {
    if (title == m_title) return;
    m_title = title;
    emit titleChanged(title);
}

bool Document::save() { return m_pathName.isEmpty() ? saveAs() : saveTo(m_pathName); }

bool Document::saveAs() {
    FileRequest request;
    request.owner = HasApp() ? TheApp().mainFrame() : nullptr;
    request.caption = QStringLiteral("名前を付けて保存");
    request.filters = DocTemplate::fileFilters();
    request.defaultSuffix = DocTemplate::defaultSuffix();
    QString name = !m_pathName.isEmpty() ? m_pathName : !saveName().isEmpty() ? saveName() : m_title;
    if (QFileInfo(name).suffix().isEmpty()) name += QLatin1Char('.') + request.defaultSuffix;
    request.initialName = name;
    std::optional<QString> path = Questions().saveFileName(request);
    if (!path) return false;
    return saveTo(*path);
}

bool Document::writeFile(const std::string& path, std::string& error) const {
    std::ostringstream bytes;
    serialize(bytes);
    SafeFileWriter writer(path);
    writer.reserve(bytes.view().size());
    writer.write(bytes.view());
    if (writer.commit()) return true;
    error = writer.error();
    return false;
}

bool Document::saveTo(const QString& path) {
    std::string error;
    if (!writeFile(ToCorePath(path), error)) {
        ShowMessage(msg::kSaveFailed, {path, QString::fromStdString(error)});
        return false;
    }
    m_pathName = path;
    setTitle(QFileInfo(path).fileName());
    m_modified = false;
    // Saved files stay out of the recent-file list: the list reopens files the viewer reads.
    emit saved();
    return true;
}

void Document::closeDocument() {
    std::vector<View*> views = m_views;  // closing a frame removes its view from m_views
    for (View* view : views)
        if (CChildFrame* frame = view->frame()) frame->closeWithoutAsking();
}

void Document::addView(View* view) {
    m_views.push_back(view);
    view->m_document = this;
}

void Document::removeView(View* view) {
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
    view->m_document = nullptr;
    // The last window of an open document takes the document with it. Deferred, because the
    // close may have started inside one of this document's own command handlers.
    if (m_views.empty() && m_open) {
        m_open = false;
        deleteLater();
    }
}

}  // namespace kovis::gui
