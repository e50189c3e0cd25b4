// Remote HDF5 files in the viewer: ファイル > URLを開く..., the command line and the recent list
// open a URL as a tree, read over HTTP byte ranges from a server of the test's own.
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "fixtures/NetcdfStyleFiles.h"
#include "fixtures/RangeServer.h"
#include "gui/catalogue/CVGroupListDoc.h"
#include "gui/framework/ChildFrame.h"
#include "gui/framework/CommandIds.h"
#include "gui/framework/MainFrame.h"
#include "gui/framework/View.h"
#include "gui/shell/CPlivexApp.h"
#include "gui/shell/OpenUrlDialog.h"
#include "support/AppFixture.h"

using namespace kovis;
using namespace kovis::gui;
using kovis::testing::AppFixture;

namespace {

// Checks that a remote HDF5 address opens as a tree, whether it is typed into the URL dialog,
// picked from the recent list or given on the command line, and that a missing file ends in one
// message. A test that opens something builds an AppFixture, starts a RangeServer over the
// fixture's directory, and queues any dialog answers before it runs the command, since the dialog
// asks while the command runs. It then calls settle() and reads the addresses of the open trees
// back through TreeFiles.
QStringList TreeFiles(AppFixture& fixture) {
    QStringList files;
    for (CChildFrame* frame : fixture.frame().childFrames())
        if (auto* tree = qobject_cast<CVGroupListDoc*>(frame->view()->document())) files << tree->m_strFile;
    return files;
}

// Answers the URL dialog with `url`, pressing OK when the dialog lets one.
void AnswerUrl(AppFixture& fixture, const QString& url) {
    // The address is captured by value because the answer runs later, when AnswerUrl has already
    // returned.
    fixture.questions().answerDialog("OpenUrl", [url](QDialog& dialog) {
        dialog.findChild<QLineEdit*>("url")->setText(url);
        auto* ok = dialog.findChild<QPushButton*>("1");
        // A disabled button ignores click(), so a refused address is returned as Rejected
        // outright.
        if (!ok->isEnabled()) return int(QDialog::Rejected);
        ok->click();
        return dialog.result();
    });
}

}  // namespace

class RemoteTest : public QObject {
    Q_OBJECT
private slots:
    void dialogTakesOnlyRemoteAddresses();
    void openUrlShowsTheTreeAndEntersTheRecentList();
    void commandLineOpensAUrl();
    void aMissingRemoteFileIsReported();
};

void RemoteTest::dialogTakesOnlyRemoteAddresses() {
    OpenUrlDialog dialog;
    auto* edit = dialog.findChild<QLineEdit*>("url");
    auto* ok = dialog.findChild<QPushButton*>("1");
    for (const char* text : {"", "/data/granule.h5", "ftp://host/granule.h5", "granule.h5"}) {
        edit->setText(text);
        QVERIFY2(!ok->isEnabled(), text);
    }
    for (const char* text : {"http://127.0.0.1:8000/a.h5", "https://example.org/a.h5", " s3://bucket/key.h5 "}) {
        edit->setText(text);
        QVERIFY2(ok->isEnabled(), text);
    }
    // The field still holds the last text of the loop above, so url() must have dropped the blanks
    // around the s3 address.
    QCOMPARE(dialog.url(), QString("s3://bucket/key.h5"));
}

void RemoteTest::openUrlShowsTheTreeAndEntersTheRecentList() {
    AppFixture fixture;
    fixtures::WriteNetcdfStyleFile(fixture.dir().file("granule.h5"));
    // Declared after the fixture, the server is destroyed before it, and it stays up for the
    // reopening through the recent list below.
    fixtures::RangeServer server(fixture.dir().path().string());
    const QString url = QString::fromStdString(server.url("granule.h5"));
    AnswerUrl(fixture, url);
    QVERIFY(fixture.run(cmd::kFileOpenUrl));
    AppFixture::settle();
    QCOMPARE(TreeFiles(fixture), QStringList{url});
    QCOMPARE(fixture.frame().activeChildFrame()->windowTitle(), "VGroup : " + url);
    QCOMPARE(fixture.app().recentFiles(), QStringList{url});
    QVERIFY(fixture.questions().messages.isEmpty());
    // The recent entry reopens it as a tree.
    fixture.frame().activeChildFrame()->close();
    // The first window has to be gone before the entry is run. If it were still listed, the check
    // after the reopening could pass on the old tree.
    AppFixture::settle();
    QVERIFY(fixture.run(cmd::kRecentFile1));
    AppFixture::settle();
    QCOMPARE(TreeFiles(fixture), QStringList{url});
    // Cancelling the dialog opens nothing.
    fixture.questions().answerDialog("OpenUrl", [](QDialog&) { return int(QDialog::Rejected); });
    QVERIFY(fixture.run(cmd::kFileOpenUrl));
    AppFixture::settle();
    QCOMPARE(TreeFiles(fixture).size(), 1);
}

void RemoteTest::commandLineOpensAUrl() {
    AppFixture fixture;
    fixtures::WriteNetcdfStyleFile(fixture.dir().file("granule.h5"));
    fixtures::RangeServer server(fixture.dir().path().string());
    const QString url = QString::fromStdString(server.url("granule.h5"));
    fixture.app().OpenCommandLineFiles({url});
    AppFixture::settle();
    QCOMPARE(TreeFiles(fixture), QStringList{url});
    // The application keeps the address as given, in the same field that holds the path of a local
    // file.
    QCOMPARE(fixture.app().m_strFilePath, url);
}

void RemoteTest::aMissingRemoteFileIsReported() {
    AppFixture fixture;
    // No file is written into the directory, so the server has nothing under missing.h5 and the
    // open must fail.
    fixtures::RangeServer server(fixture.dir().path().string());
    const QString url = QString::fromStdString(server.url("missing.h5"));
    // The failure is reported while the command runs, so the answer to the message box is queued
    // beforehand as well.
    fixture.questions().answerMessage(QMessageBox::Ok);
    AnswerUrl(fixture, url);
    QVERIFY(fixture.run(cmd::kFileOpenUrl));
    AppFixture::settle();
    QVERIFY(TreeFiles(fixture).isEmpty());
    QCOMPARE(fixture.questions().messages.size(), 1);
    QVERIFY2(fixture.questions().messages[0].contains(url), qPrintable(fixture.questions().messages[0]));
    QVERIFY2(fixture.questions().messages[0].contains("404"), qPrintable(fixture.questions().messages[0]));
    // An address that failed to open must not enter the recent list.
    QVERIFY(fixture.app().recentFiles().isEmpty());
}

QTEST_MAIN(RemoteTest)
#include "tst_remote.moc"
