#pragma once
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <string>

#include "gui/framework/Application.h"
#include "gui/framework/HandOff.h"

namespace kovis {
class ObjectCatalogue;
}

namespace kovis::gui {

class CMainFrame;
class DocTemplate;
class Document;

// The application object: the seven document types, the main frame, the start-up paths, the
// application-wide commands and the hand-off state through which a file tree tells the next
// document what to show. The commands that open a document pass handOff(), a snapshot of the
// fields, to its template; documents receive it in their new-document step.
class CPlivexApp : public Application {
    Q_OBJECT
public:
    static constexpr int kRed = 0, kGreen = 1, kBlue = 2;

    CPlivexApp();
    ~CPlivexApp() override;

    // Start-up: settings, document types, main frame (shown), start directory and filter list.
    bool InitInstance();

    CMainFrame* mainFrame() const override { return m_mainFrame.get(); }
    // A text entry (a list saved by an earlier version of the viewer); it reopens as plain text.
    // Saving no longer adds one: the list holds what the viewer opens, HDF5 files.
    void addToRecentFileList(const QString& path);
    // An HDF5 file opened as a tree: its recent entry opens it as a tree again.
    void addTreeToRecentFileList(const QString& path);
    QStringList recentFiles() const;
    // Opens `path` as a file tree window (the open dialog's work after the choice; files named on
    // the command line or dropped on the main window). A path that is not a file is reported
    // (61697) and opens nothing. The tree's document, or nullptr.
    Document* OpenHdfFile(const QString& path);
    // The viewer's command line after the program name: each argument is a file to open as a tree.
    void OpenCommandLineFiles(const QStringList& arguments);
    // The type opened by `command` (103, 104, 105, 1058, 57601's tree); nullptr for none.
    DocTemplate* templateForCommand(int command) const;
    DocTemplate* templateAt(int order) const;  // 1..7, in registration order

    // The catalogue of the tree that handed work on last; empty once that tree has closed.
    std::shared_ptr<const ObjectCatalogue> catalogue() const { return m_pCatalogue.lock(); }

    // The hand-off fields as they stand now, for the document about to open.
    HandOff handOff() const override;
    void setHandOff(const HandOff& value) override;
    QString startDirectory() const override { return m_strStartDir; }
    QString& filterListPath() override { return m_strFilterListPath; }

    // Hand-off state.
    QString m_strFilePath;        // the current HDF5 file
    std::string m_strObjectPath;  // the selected record's path, bytes as in the catalogue
    std::array<int, 3> m_nBandNo{-1, -1, -1};           // red, green, blue; negative: absent
    std::array<std::string, 3> m_strBandPath;           // red, green, blue band texts (bytes, as chosen)
    std::array<std::array<int, 5>, 3> m_nBandRole{};    // red, green, blue: five dimension roles
    std::weak_ptr<const ObjectCatalogue> m_pCatalogue;  // never owning: see catalogue()
    QString m_strStartDir;        // the working directory at start-up, without a trailing "/"
    QString m_strFilterListPath;  // m_strStartDir + "/filter.dat"

private:
    void registerCommands();
    void onFileOpen();
    void onFileOpenUrl();
    void onFileNew();
    void onAbout();
    void onRecentFile(int index);
    struct RecentEntry {
        QString path;
        bool tree = false;  // opened as a file tree; otherwise a text saved under a name
    };
    QList<RecentEntry> recentEntries() const;
    void saveRecentEntries(const QList<RecentEntry>& entries);
    void addRecentEntry(const RecentEntry& entry);

    std::unique_ptr<CMainFrame> m_mainFrame;
};

// The running application object.
CPlivexApp& PlivexApp();

}  // namespace kovis::gui
