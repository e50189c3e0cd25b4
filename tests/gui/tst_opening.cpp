// Opening files the usual ways: named on the command line, dropped on the main window, and from
// the recent-file list, which reopens an HDF5 file as a tree.
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMimeData>
#include <QUrl>
#include <QtTest>

#include "fixtures/NetcdfStyleFiles.h"
#include "gui/catalogue/CFileViewView.h"
#include "gui/catalogue/CVGroupListDoc.h"
#include "gui/framework/ChildFrame.h"
#include "gui/framework/CommandIds.h"
#include "gui/framework/MainFrame.h"
#include "gui/framework/View.h"
#include "gui/shell/CPlivexApp.h"
#include "support/AppFixture.h"

using namespace kovis;
using namespace kovis::gui;
using kovis::testing::AppFixture;

namespace {

QStringList TreeFiles(AppFixture& fixture) {
    QStringList files;
    for (CChildFrame* frame : fixture.frame().childFrames())
        if (auto* tree = qobject_cast<CVGroupListDoc*>(frame->view()->document())) files << tree->m_strFile;
    return files;
}

QString Granule(AppFixture& fixture, const std::string& name) {
    const std::string file = fixture.dir().file(name);
    fixtures::WriteNetcdfStyleFile(file);
    return QString::fromStdString(file);
}

// Drags `urls` over the main window and drops them as the window system would deliver it.
bool Drop(CMainFrame& frame, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = frame.mdiArea()->geometry().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &drop);
    AppFixture::settle();
    return drop.isAccepted();
}

}  // namespace

class OpeningTest : public QObject {
    Q_OBJECT
private slots:
    void commandLineOpensEachFileAsATree();
    void droppedFilesOpenAsTrees();
    void openedFilesEnterTheRecentList();
    void recentTreeEntryReopensAsATree();
};

// Each argument opens a tree window, relative paths from the working directory; a name that is
// not a file is reported and opens nothing.
void OpeningTest::commandLineOpensEachFileAsATree() {
    AppFixture fixture;
    const QString a = Granule(fixture, "a.h5"), b = Granule(fixture, "b.nc");
    const QString missing = QString::fromStdString(fixture.dir().file("missing.h5"));
    const QString previous = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(fixture.dir().path().string()));
    fixture.app().OpenCommandLineFiles({a, "b.nc", missing});
    QDir::setCurrent(previous);
    AppFixture::settle();
    QCOMPARE(TreeFiles(fixture), (QStringList{a, b}));
    QCOMPARE(fixture.questions().messages, QStringList{missing + " を開けませんでした。"});
    QCOMPARE(fixture.frame().activeChildFrame()->windowTitle(), "VGroup : " + b);
    QCOMPARE(fixture.app().m_strFilePath, b);
}

void OpeningTest::droppedFilesOpenAsTrees() {
    AppFixture fixture;
    const QString a = Granule(fixture, "a.h5"), b = Granule(fixture, "b.he5");
    QVERIFY(!Drop(fixture.frame(), {QUrl("https://example.org/remote.h5")}));  // not a local file
    QVERIFY(Drop(fixture.frame(), {QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)}));
    QCOMPARE(TreeFiles(fixture), (QStringList{a, b}));
    QVERIFY(fixture.questions().messages.isEmpty());
}

// The open dialog, the command line and drops put HDF5 files on the list, newest first.
void OpeningTest::openedFilesEnterTheRecentList() {
    AppFixture fixture;
    const QString a = Granule(fixture, "a.h5"), b = Granule(fixture, "b.h5"), c = Granule(fixture, "c.h5");
    QVERIFY(fixture.openFile(a));
    fixture.app().OpenCommandLineFiles({b});
    QVERIFY(Drop(fixture.frame(), {QUrl::fromLocalFile(c)}));
    QCOMPARE(fixture.app().recentFiles(), (QStringList{c, b, a}));
    fixture.frame().updateCommandStates();
    QCOMPARE(fixture.frame().action(cmd::kRecentFile1)->text(), QString("&1 c.h5"));
    // Cancelling the dialog adds nothing.
    fixture.questions().answerOpen(std::nullopt);
    fixture.run(cmd::kFileOpen);
    QCOMPARE(fixture.app().recentFiles().size(), 3);
}

void OpeningTest::recentTreeEntryReopensAsATree() {
    AppFixture fixture;
    const QString a = Granule(fixture, "a.h5");
    QVERIFY(fixture.openFile(a));
    fixture.frame().activeChildFrame()->close();
    AppFixture::settle();
    // A text saved under a name stays a text entry beside it.
    const QString saved = QString::fromStdString(fixture.dir().file("saved.csv"));
    fixtures::WriteFileBytes(saved.toStdString(), "1,2\n");
    fixture.app().addToRecentFileList(saved);
    QCOMPARE(fixture.app().recentFiles(), (QStringList{saved, a}));
    QVERIFY(fixture.run(cmd::kRecentFile1 + 1));
    AppFixture::settle();
    QCOMPARE(TreeFiles(fixture), QStringList{a});
    QCOMPARE(fixture.app().recentFiles(), (QStringList{a, saved}));
    QVERIFY(fixture.run(cmd::kRecentFile1 + 1));
    AppFixture::settle();
    QVERIFY(dynamic_cast<CFileViewView*>(fixture.frame().activeView()));
    // The tree's file is gone: reported, dropped from the list.
    QVERIFY(QFile::remove(a));
    QVERIFY(fixture.run(cmd::kRecentFile1 + 1));
    AppFixture::settle();
    QCOMPARE(fixture.questions().messages, QStringList{a + " を開けませんでした。"});
    QCOMPARE(fixture.app().recentFiles(), QStringList{saved});
}

QTEST_MAIN(OpeningTest)
#include "tst_opening.moc"
