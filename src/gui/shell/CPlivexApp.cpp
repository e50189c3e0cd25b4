#include "gui/shell/CPlivexApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "core/strings/Messages.h"
#include "gui/catalogue/CMetaDataDoc.h"
#include "gui/framework/ChildFrame.h"
#include "gui/framework/CommandIds.h"
#include "gui/framework/DocTemplate.h"
#include "gui/framework/MainFrame.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ModalQuestions.h"
#include "gui/shell/AboutDialog.h"
#include "gui/shell/DecoderSetup.h"
#include "gui/shell/DocumentTypes.h"
#include "gui/shell/NewTypeDialog.h"

namespace kovis::gui {
namespace {

const QString kSettingsOrganisation = QStringLiteral("Local AppWizard-Generated Applications");
const QString kSettingsApplication = QStringLiteral("KOVIS HDF Viewer");
const QString kRecentFileGroup = QStringLiteral("Recent File List");

// The open dialog's filters: Qt's "description (patterns)" form of the four pairs
// "pr*.dat(HDFファイル)|pr*.dat|pg-PR*(HDFファイル)|pg-PR*|*.tnx(Tarnixファイル)|*.tnx|All Files (*.*)|*.*".
QStringList OpenFilters() {
    return {QStringLiteral("pr*.dat(HDFファイル) (pr*.dat)"), QStringLiteral("pg-PR*(HDFファイル) (pg-PR*)"),
            QStringLiteral("*.tnx(Tarnixファイル) (*.tnx)"), QStringLiteral("All Files (*.*) (*)")};
}

}  // namespace

CPlivexApp& PlivexApp() { return static_cast<CPlivexApp&>(TheApp()); }

CPlivexApp::CPlivexApp() = default;

CPlivexApp::~CPlivexApp() {
    // Windows first: their documents may still refer to the templates.
    m_mainFrame.reset();
}

bool CPlivexApp::InitInstance() {
    QCoreApplication::setOrganizationName(kSettingsOrganisation);
    for (DocTemplate* docTemplate : CreateDocumentTypes()) addTemplate(docTemplate);
    InstallColourDialogs();
    m_mainFrame = std::make_unique<CMainFrame>();
    SetUpDecoding();
    registerCommands();
    m_mainFrame->setRecentFiles(recentFiles());
    // The command line names no file to open: the program starts with an empty main window.
    m_mainFrame->show();
    m_strFilePath.clear();
    m_strStartDir = QDir::currentPath();
    if (m_strStartDir.endsWith(QLatin1Char('/'))) m_strStartDir.chop(1);
    m_strFilterListPath = m_strStartDir + QStringLiteral("/filter.dat");
    m_mainFrame->updateCommandStates();
    return true;
}

void CPlivexApp::registerCommands() {
    commands().on(cmd::kFileOpen, [this] { onFileOpen(); });
    commands().on(cmd::kFileNew, [this] { onFileNew(); });
    commands().on(cmd::kAbout, [this] { onAbout(); });
    commands().on(cmd::kAppExit, [this] { m_mainFrame->close(); });
    for (int command : {cmd::kOpenTable, cmd::kOpenImage, cmd::kOpenComposite, cmd::kOpenImagerProduct}) {
        DocTemplate* docTemplate = templateForCommand(command);
        commands().on(
            command, [docTemplate] { docTemplate->openDocumentFile(); },
            [docTemplate] { return docTemplate && docTemplate->isAvailable(); });
    }
    for (int i = 0; i < cmd::kRecentFileCount; ++i)
        commands().on(cmd::kRecentFile1 + i, [this, i] { onRecentFile(i); },
                      [this, i] { return i < recentFiles().size(); });
}

DocTemplate* CPlivexApp::templateForCommand(int command) const {
    for (DocTemplate* docTemplate : templates())
        if (docTemplate->openCommand() == command) return docTemplate;
    return nullptr;
}

DocTemplate* CPlivexApp::templateAt(int order) const {
    for (DocTemplate* docTemplate : templates())
        if (docTemplate->order() == order) return docTemplate;
    return nullptr;
}

void CPlivexApp::onFileOpen() {
    FileRequest request;
    request.owner = m_mainFrame.get();
    request.caption = QStringLiteral("開く");
    request.filters = OpenFilters();
    request.defaultSuffix = QStringLiteral("h5");
    request.initialName = QStringLiteral("*.h5");
    std::optional<QString> path = Questions().openFileName(request);
    if (!path) return;
    m_strFilePath = QFileInfo(*path).absoluteFilePath();
    templateForCommand(cmd::kFileOpen)->openDocumentFile();
}

void CPlivexApp::onFileNew() {
    NewTypeDialog dialog(templates(), m_mainFrame.get());
    if (Questions().exec(dialog) != QDialog::Accepted) return;
    if (DocTemplate* chosen = dialog.chosenTemplate()) chosen->openDocumentFile();
}

void CPlivexApp::onAbout() {
    AboutDialog dialog(m_mainFrame.get());
    Questions().exec(dialog);
}

QStringList CPlivexApp::recentFiles() const {
    QSettings settings(kSettingsOrganisation, kSettingsApplication);
    settings.beginGroup(kRecentFileGroup);
    QStringList paths;
    for (int i = 1; i <= cmd::kRecentFileCount; ++i) {
        QString path = settings.value(QStringLiteral("File%1").arg(i)).toString();
        if (!path.isEmpty()) paths.append(path);
    }
    return paths;
}

void CPlivexApp::saveRecentFiles(const QStringList& paths) {
    QSettings settings(kSettingsOrganisation, kSettingsApplication);
    settings.beginGroup(kRecentFileGroup);
    for (int i = 1; i <= cmd::kRecentFileCount; ++i) {
        const QString key = QStringLiteral("File%1").arg(i);
        if (i <= paths.size())
            settings.setValue(key, paths[i - 1]);
        else
            settings.remove(key);
    }
    if (m_mainFrame) m_mainFrame->setRecentFiles(paths);
}

void CPlivexApp::addToRecentFileList(const QString& path) {
    QStringList paths = recentFiles();
    paths.removeAll(path);
    paths.prepend(path);
    while (paths.size() > cmd::kRecentFileCount) paths.removeLast();
    saveRecentFiles(paths);
}

void CPlivexApp::onRecentFile(int index) {
    // The list holds files saved as text (tables, lists, the metadata window); no document reads
    // them back, so an entry opens as plain text in a new metadata window.
    QStringList paths = recentFiles();
    if (index >= paths.size()) return;
    const QString path = paths[index];
    auto* document = qobject_cast<CMetaDataDoc*>(templateAt(3)->openDocumentFile());
    if (document && document->loadPlainText(path)) {
        addToRecentFileList(path);
        return;
    }
    if (document) document->closeDocument();
    ShowMessage(msg::kOpenFailed, {path});
    paths.removeAt(index);
    saveRecentFiles(paths);
}

}  // namespace kovis::gui
