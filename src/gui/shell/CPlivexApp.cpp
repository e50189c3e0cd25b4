/*
 * Starts the viewer, connects its commands and opens files through document templates. An opening
 * command takes a snapshot of the hand-off fields and passes it to the template, so the file path
 * has to be stored before handOff() is called. Dialogs run through Questions(), and a cancelled
 * one leaves the fields alone. The recent list lives in the settings, is read afresh on each use,
 * and is pushed to the main frame after each save.
 */
#include "gui/shell/CPlivexApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "core/hdf/RemoteFiles.h"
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
#include "gui/shell/OpenUrlDialog.h"

namespace kovis::gui {
namespace {

// These names locate the stored settings: changing one leaves an existing recent list behind,
// unread.
const QString kSettingsOrganisation = QStringLiteral("Local AppWizard-Generated Applications");
const QString kSettingsApplication = QStringLiteral("KOVIS HDF Viewer");
const QString kRecentFileGroup = QStringLiteral("Recent File List");

// The open dialog's filters: Qt's "description (patterns)" form. The HDF5 extensions other tools
// write come first (the dialog opens on them, matching its "*.h5" name field; the description
// repeats the patterns, as the dialog shows descriptions only), then the four pairs
// "pr*.dat(HDFファイル)|pr*.dat|pg-PR*(HDFファイル)|pg-PR*|*.tnx(Tarnixファイル)|*.tnx|All Files (*.*)|*.*".
QStringList OpenFilters() {
    return {QStringLiteral("HDF5 *.h5 *.he5 *.hdf5 *.hdf *.nc (*.h5 *.he5 *.hdf5 *.hdf *.nc)"),
            QStringLiteral("pr*.dat(HDFファイル) (pr*.dat)"), QStringLiteral("pg-PR*(HDFファイル) (pg-PR*)"),
            QStringLiteral("*.tnx(Tarnixファイル) (*.tnx)"), QStringLiteral("All Files (*.*) (*)")};
}

// A URL of a remote file (http://, https://, s3://): opened as it stands, never as a local path.
bool IsRemote(const QString& path) { return hdf::IsRemotePath(path.toStdString()); }

}  // namespace

// The cast is unchecked, so this may be called only while the object behind TheApp() is a
// CPlivexApp.
CPlivexApp& PlivexApp() { return static_cast<CPlivexApp&>(TheApp()); }

CPlivexApp::CPlivexApp() = default;

CPlivexApp::~CPlivexApp() {
    // Windows first: their documents may still refer to the templates.
    m_mainFrame.reset();
}

// The order matters: templates are added before registerCommands looks them up, the main frame
// exists before it is given the recent files, and the settings names are set before anything here
// reads settings.
bool CPlivexApp::InitInstance() {
    QCoreApplication::setOrganizationName(kSettingsOrganisation);
    // QSettings() then means the application's own settings, for the windows' settings too.
    QCoreApplication::setApplicationName(kSettingsApplication);
    for (DocTemplate* docTemplate : CreateDocumentTypes()) addTemplate(docTemplate);
    InstallColourDialogs();
    m_mainFrame = std::make_unique<CMainFrame>();
    SetUpDecoding();
    registerCommands();
    m_mainFrame->setRecentFiles(recentFiles());
    // With `this` as context, the connection ends when either the frame or the application object
    // goes. A dropped file that fails to open does not stop the ones after it.
    connect(m_mainFrame.get(), &CMainFrame::filesDropped, this, [this](const QStringList& paths) {
        for (const QString& path : paths) OpenHdfFile(path);
    });
    m_mainFrame->show();
    m_strFilePath.clear();
    m_strStartDir = QDir::currentPath();
    // A root directory "/" becomes empty here, so the filter path is "/filter.dat" and not
    // "//filter.dat".
    if (m_strStartDir.endsWith(QLatin1Char('/'))) m_strStartDir.chop(1);
    m_strFilterListPath = m_strStartDir + QStringLiteral("/filter.dat");
    m_mainFrame->updateCommandStates();
    return true;
}

// Handlers are stored as lambdas and run later, so what they read, such as handOff(), is the state
// at the time of the command and not at registration.
void CPlivexApp::registerCommands() {
    commands().on(cmd::kFileOpen, [this] { onFileOpen(); });
    commands().on(cmd::kFileOpenUrl, [this] { onFileOpenUrl(); });
    commands().on(cmd::kFileNew, [this] { onFileNew(); });
    commands().on(cmd::kAbout, [this] { onAbout(); });
    commands().on(cmd::kAppExit, [this] { m_mainFrame->close(); });
    for (int command : {cmd::kOpenTable, cmd::kOpenImage, cmd::kOpenComposite, cmd::kOpenImagerProduct}) {
        // Looked up once, at registration. A command without a template gets nullptr, and the
        // second lambda then reports it as unavailable before the first could use it.
        DocTemplate* docTemplate = templateForCommand(command);
        commands().on(
            command, [this, docTemplate] { docTemplate->openDocumentFile(handOff()); },
            [docTemplate] { return docTemplate && docTemplate->isAvailable(); });
    }
    // The recent commands must have consecutive numbers from kRecentFile1. Slot i is enabled only
    // while the list has more than i entries, so with two entries slots 0 and 1 are active.
    for (int i = 0; i < cmd::kRecentFileCount; ++i)
        commands().on(cmd::kRecentFile1 + i, [this, i] { onRecentFile(i); },
                      [this, i] { return i < recentFiles().size(); });
}

// The values are matched to HandOff by position, so their order here must follow its declaration.
HandOff CPlivexApp::handOff() const {
    return HandOff{m_strFilePath, m_strObjectPath, m_nBandNo, m_strBandPath, m_nBandRole, catalogue()};
}

// Replaces all hand-off fields together, so that a path is not left paired with bands from another
// selection. The start directory and filter path are not part of it.
void CPlivexApp::setHandOff(const HandOff& value) {
    m_strFilePath = value.filePath;
    m_strObjectPath = value.objectPath;
    m_nBandNo = value.bandNumbers;
    m_strBandPath = value.bandTexts;
    m_nBandRole = value.bandRoles;
    m_pCatalogue = value.catalogue;
}

// A linear search in which the first match wins; callers must allow for nullptr if the command may
// have no template.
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
    // Stored first because handOff() copies it. The new path stays current even if the open fails,
    // but only a successful open enters the recent list.
    m_strFilePath = QFileInfo(*path).absoluteFilePath();
    if (templateForCommand(cmd::kFileOpen)->openDocumentFile(handOff())) addTreeToRecentFileList(m_strFilePath);
}

void CPlivexApp::onFileOpenUrl() {
    OpenUrlDialog dialog(m_mainFrame.get());
    if (Questions().exec(dialog) != QDialog::Accepted) return;
    // Goes through OpenHdfFile, so the dialog's text gets the same remote test, error message and
    // recent entry as a dropped file.
    OpenHdfFile(dialog.url());
}

void CPlivexApp::OpenCommandLineFiles(const QStringList& arguments) {
    for (const QString& argument : arguments) OpenHdfFile(argument);
}

Document* CPlivexApp::OpenHdfFile(const QString& path) {
    const QFileInfo info(path);
    const bool remote = IsRemote(path);
    // A remote path skips the file test, which looks only at the local file system and would
    // refuse every URL.
    if (!remote && !info.isFile()) {
        ShowMessage(msg::kOpenFailed, {path});
        return nullptr;
    }
    // A relative path is made absolute so that its recent entry still works from another working
    // directory. A URL is kept as it is, since absoluteFilePath() would treat it as a relative
    // name.
    m_strFilePath = remote ? path : info.absoluteFilePath();
    Document* document = templateForCommand(cmd::kFileOpen)->openDocumentFile(handOff());
    if (document) addTreeToRecentFileList(m_strFilePath);
    return document;
}

void CPlivexApp::onFileNew() {
    NewTypeDialog dialog(templates(), m_mainFrame.get());
    if (Questions().exec(dialog) != QDialog::Accepted) return;
    // An accepted dialog may still have no template chosen; nothing is opened then.
    if (DocTemplate* chosen = dialog.chosenTemplate()) chosen->openDocumentFile(handOff());
}

void CPlivexApp::onAbout() {
    AboutDialog dialog(m_mainFrame.get());
    Questions().exec(dialog);
}

// Entries "File1".."File4" hold the paths; "Kind1".."Kind4" say "tree" for an HDF5 file opened
// as a file tree (no kind: a text saved under a name).
QList<CPlivexApp::RecentEntry> CPlivexApp::recentEntries() const {
    QSettings settings(kSettingsOrganisation, kSettingsApplication);
    settings.beginGroup(kRecentFileGroup);
    QList<RecentEntry> entries;
    // The keys count from 1, the list from 0. Empty slots are skipped, so if File2 is missing,
    // File3 becomes the entry at index 1.
    for (int i = 1; i <= cmd::kRecentFileCount; ++i) {
        QString path = settings.value(QStringLiteral("File%1").arg(i)).toString();
        const bool tree = settings.value(QStringLiteral("Kind%1").arg(i)).toString() == QLatin1String("tree");
        if (!path.isEmpty()) entries.append({path, tree});
    }
    return entries;
}

// Keeps the order of recentEntries(), because onRecentFile uses a position in this list as an
// index into the entries.
QStringList CPlivexApp::recentFiles() const {
    QStringList paths;
    for (const RecentEntry& entry : recentEntries()) paths.append(entry.path);
    return paths;
}

void CPlivexApp::saveRecentEntries(const QList<RecentEntry>& entries) {
    QSettings settings(kSettingsOrganisation, kSettingsApplication);
    settings.beginGroup(kRecentFileGroup);
    QStringList paths;
    for (int i = 1; i <= cmd::kRecentFileCount; ++i) {
        const QString key = QStringLiteral("File%1").arg(i), kind = QStringLiteral("Kind%1").arg(i);
        // Slots beyond the list are removed, otherwise a shortened list would get its old tail
        // back at the next read.
        if (i <= entries.size()) {
            settings.setValue(key, entries[i - 1].path);
            // The kind is removed for a text entry because the slot may have held a tree before,
            // and a leftover "tree" would reopen the text as HDF5.
            if (entries[i - 1].tree)
                settings.setValue(kind, QStringLiteral("tree"));
            else
                settings.remove(kind);
            paths.append(entries[i - 1].path);
        } else {
            settings.remove(key);
            settings.remove(kind);
        }
    }
    // Without a main frame only the settings are written; InitInstance hands the list over once
    // the frame exists.
    if (m_mainFrame) m_mainFrame->setRecentFiles(paths);
}

void CPlivexApp::addRecentEntry(const RecentEntry& entry) {
    QList<RecentEntry> entries = recentEntries();
    // Removing the same path first moves it to the front instead of listing it twice, and drops
    // its old kind: adding C to A, B, C, D gives C, A, B, D. Paths are compared exactly, including
    // case.
    entries.removeIf([&](const RecentEntry& e) { return e.path == entry.path; });
    entries.prepend(entry);
    while (entries.size() > cmd::kRecentFileCount) entries.removeLast();
    saveRecentEntries(entries);
}

void CPlivexApp::addToRecentFileList(const QString& path) { addRecentEntry({path, false}); }

void CPlivexApp::addTreeToRecentFileList(const QString& path) { addRecentEntry({path, true}); }

void CPlivexApp::onRecentFile(int index) {
    // An HDF5 file opened as a tree opens as a tree again. Texts saved under a name (tables,
    // lists, the metadata window) are read back by no document, so they open as plain text in a
    // new metadata window.
    QList<RecentEntry> entries = recentEntries();
    // The stored list may have become shorter since the menu was filled, so the index is checked
    // against a fresh read.
    if (index >= entries.size()) return;
    const RecentEntry entry = entries[index];
    // Only a missing local file falls through to the removal below. A file that exists but fails
    // to open keeps its entry, as does a URL that cannot be reached.
    if (entry.tree && (IsRemote(entry.path) || QFileInfo(entry.path).isFile())) {
        OpenHdfFile(entry.path);
        return;
    }
    if (!entry.tree) {
        // Opened without a hand-off, since the text comes from loadPlainText and not from the
        // current HDF5 file.
        auto* document = qobject_cast<CMetaDataDoc*>(templateAt(3)->openDocumentFile());
        if (document && document->loadPlainText(entry.path)) {
            addToRecentFileList(entry.path);
            return;
        }
        // The window was opened only to receive the text, so it is closed again when loading
        // fails.
        if (document) document->closeDocument();
    }
    ShowMessage(msg::kOpenFailed, {entry.path});
    // No entry has been added on this path, so the index still fits the list read at the top.
    entries.removeAt(index);
    saveRecentEntries(entries);
}

}  // namespace kovis::gui
