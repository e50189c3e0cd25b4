// Start-up, File > Open, the new-document command, the About box, the recent-file list and the
// posted document commands of the application object.
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <functional>
#include <new>

#include "gui/catalogue/CMetaDataDoc.h"
#include "gui/catalogue/CVGroupListDoc.h"
#include "fixtures/CatalogueFiles.h"
#include "gui/framework/ChildFrame.h"
#include "gui/framework/CommandIds.h"
#include "gui/framework/DocTemplate.h"
#include "gui/framework/Document.h"
#include "gui/framework/MainFrame.h"
#include "gui/framework/View.h"
#include "gui/framework/CFolderChooser.h"
#include "gui/shell/CPlivexApp.h"
#include "core/hdf/HdfError.h"
#include "support/AppFixture.h"

using namespace kovis;
using namespace kovis::gui;
using kovis::testing::AppFixture;

namespace {

// A document whose new-document step runs `fill`; a view that shows nothing.
class FillingDoc : public Document {
public:
    explicit FillingDoc(std::function<bool()> fill) : m_fill(std::move(fill)) {}
    // The hand-off is ignored. A false result or an exception from the stored function goes
    // straight to the template that opens the document, which is what the failure test needs.
    bool onNewDocument(const HandOff&) override { return m_fill(); }

private:
    std::function<bool()> m_fill;
};

class PlainView : public QWidget, public View {
public:
    // QWidget is the first base, so it is already constructed when View receives the pointer to
    // it.
    PlainView() : View(this) {}
};

}  // namespace

// Qt Test runs the private slots as tests in the order they are declared. The class has no data
// members and every test builds its own AppFixture, so no test relies on windows or lists left by
// an earlier one.
class ShellTest : public QObject {
    Q_OBJECT
private slots:
    void startUpRecordsPathsAndOpensNothing();
    void startDirectoryAtTheRoot();
    void sevenTemplatesInOrder();
    void openCancelledKeepsFilePath();
    void openWalksTheChosenFileIntoANewTree();
    void openOffersTheFourFiltersAndHdf5();
    void newDocumentOffersSevenTypes();
    void newDocumentTreeWalksTheHandedOffFile();
    void newDocumentCancelledOpensNothing();
    void documentCommandsWithoutTheirTypeOpenNothing();
    void newDocumentStepFailuresShowOneMessage();
    void aboutShowsDialog100();
    void recentFilesKeepFourNewestFirst();
    void folderChooser();
    void exitClosesEveryWindow();
};

void ShellTest::startUpRecordsPathsAndOpensNothing() {
    AppFixture fixture;
    CPlivexApp& app = fixture.app();
    QCOMPARE(app.m_strFilePath, QString());
    QCOMPARE(app.m_strStartDir, QDir::currentPath());
    // The filter list path is the start directory with "/filter.dat" appended, which is why the
    // root directory needs the test that follows.
    QCOMPARE(app.m_strFilterListPath, QDir::currentPath() + "/filter.dat");
    QVERIFY(fixture.frame().childFrames().empty());
    QVERIFY(fixture.frame().isVisible());
    QCOMPARE(fixture.frame().windowTitle(), QString("KOVIS HDF Viewer "));
}

void ShellTest::startDirectoryAtTheRoot() {
    // The current directory belongs to the whole process. It is put back as soon as the fixture
    // exists, because the application has recorded its start directory by then and later tests
    // read the current one.
    const QString here = QDir::currentPath();
    QDir::setCurrent("/");
    AppFixture fixture;
    QDir::setCurrent(here);
    // At the root the recorded directory is empty rather than "/", so appending "/filter.dat"
    // gives "/filter.dat" and not "//filter.dat".
    QCOMPARE(fixture.app().m_strStartDir, QString(""));
    QCOMPARE(fixture.app().m_strFilterListPath, QString("/filter.dat"));
}

void ShellTest::sevenTemplatesInOrder() {
    AppFixture fixture;
    QStringList classes;
    for (DocTemplate* t : fixture.app().templates()) classes << t->className();
    // The order matters beyond this test: the new-document tests pick a type by its row, where row
    // 2 must be CMetaDataDoc and row 6 CVGroupListDoc.
    QCOMPARE(classes, (QStringList{"CFColorKOVISDoc", "CSDataDoc", "CMetaDataDoc", "CFColorDoc", "CImageDoc",
                                   "CVDataDoc", "CVGroupListDoc"}));
    QCOMPARE(fixture.app().templateForCommand(cmd::kOpenTable)->className(), QString("CSDataDoc"));
    QCOMPARE(fixture.app().templateForCommand(cmd::kOpenImage)->className(), QString("CImageDoc"));
    QCOMPARE(fixture.app().templateForCommand(cmd::kOpenComposite)->className(), QString("CFColorDoc"));
    QCOMPARE(fixture.app().templateForCommand(cmd::kOpenImagerProduct)->className(), QString("CFColorKOVISDoc"));
    QCOMPARE(DocTemplate::typeName(), QString("KOVIS HDF View"));
    QCOMPARE(DocTemplate::fileFilters().front(), QString("csv ファイル(*.csv)"));
}

void ShellTest::openCancelledKeepsFilePath() {
    AppFixture fixture;
    // A path set beforehand shows that cancelling leaves the field alone; an empty field could not
    // tell "kept" from "cleared".
    fixture.app().m_strFilePath = "/earlier.h5";
    fixture.questions().answerOpen(std::nullopt);
    QVERIFY(fixture.run(cmd::kFileOpen));
    AppFixture::settle();
    QCOMPARE(fixture.app().m_strFilePath, QString("/earlier.h5"));
    QVERIFY(fixture.frame().childFrames().empty());
}

void ShellTest::openWalksTheChosenFileIntoANewTree() {
    AppFixture fixture;
    const QString path = QString::fromStdString(fixture.dir().file("a.h5"));
    fixtures::WriteDataGlobalFile(path.toStdString());
    auto* first = qobject_cast<CVGroupListDoc*>(fixture.openFile(path));
    QVERIFY(first);
    QCOMPARE(fixture.app().m_strFilePath, path);
    QCOMPARE(first->m_catalogue->m_roots.size(), std::size_t(2));
    // The same file again: a second, independent tree.
    auto* second = qobject_cast<CVGroupListDoc*>(fixture.openFile(path));
    QVERIFY(second && second != first);
    QCOMPARE(fixture.frame().childFrames().size(), std::size_t(2));
    QVERIFY(second->m_catalogue != first->m_catalogue);
    // The application hands out the catalogue of the tree opened last. The cast gives both sides
    // of QCOMPARE the same type, and the comparison is of pointers, so an equal catalogue in
    // another object would fail.
    QCOMPARE(fixture.app().catalogue(), std::shared_ptr<const ObjectCatalogue>(second->m_catalogue));
    QVERIFY(fixture.questions().messages.isEmpty());
}

void ShellTest::openOffersTheFourFiltersAndHdf5() {
    AppFixture fixture;
    // Cancelling is enough here, because the request is recorded with its filters even when no
    // file is chosen.
    fixture.questions().answerOpen(std::nullopt);
    fixture.run(cmd::kFileOpen);
    QCOMPARE(fixture.questions().openRequests.size(), std::size_t(1));
    const FileRequest& request = fixture.questions().openRequests.front();
    // The HDF5 extensions first, matching the name field's "*.h5", then the four of the original dialog.
    QCOMPARE(request.filters, (QStringList{"HDF5 *.h5 *.he5 *.hdf5 *.hdf *.nc (*.h5 *.he5 *.hdf5 *.hdf *.nc)",
                                           "pr*.dat(HDFファイル) (pr*.dat)", "pg-PR*(HDFファイル) (pg-PR*)",
                                           "*.tnx(Tarnixファイル) (*.tnx)", "All Files (*.*) (*)"}));
    QCOMPARE(request.defaultSuffix, QString("h5"));
    QCOMPARE(request.initialName, QString("*.h5"));
}

void ShellTest::newDocumentOffersSevenTypes() {
    AppFixture fixture;
    QStringList offered;
    // Capturing by reference works because the answer runs inside the run() call below, while the
    // local list is still alive.
    fixture.questions().answerDialog("30721", [&](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>("100");
        for (int i = 0; i < list->count(); ++i) offered << list->item(i)->text();
        list->setCurrentRow(2);  // the metadata text window
        return int(QDialog::Accepted);
    });
    // Ctrl+N is accelerator 57600.
    QCOMPARE(fixture.frame().action(cmd::kFileNew)->shortcuts().value(0), QKeySequence("Ctrl+N"));
    QVERIFY(fixture.run(cmd::kFileNew));
    // This constructor makes a list of seven equal texts. All types show the same name, so only
    // the row tells them apart.
    QCOMPARE(offered, QStringList(7, "KOVIS HDF View"));
    QVERIFY(qobject_cast<CMetaDataDoc*>(fixture.frame().activeDocument()));
    // The title of a new document is the type name followed by a number, 1 for the first.
    QCOMPARE(fixture.frame().activeDocument()->title(), QString("KOVIS HDF View1"));
}

void ShellTest::newDocumentTreeWalksTheHandedOffFile() {
    AppFixture fixture;
    // Nothing opened yet: the tree walks the empty path and reports it.
    fixture.questions().answerDialog("30721", [](QDialog& dialog) {
        // Row 6 is the last of the seven types, CVGroupListDoc.
        dialog.findChild<QListWidget*>("100")->setCurrentRow(6);
        return int(QDialog::Accepted);
    });
    QVERIFY(fixture.run(cmd::kFileNew));
    // The message is a fixed heading, an empty line and then the detail of the failure.
    QCOMPARE(fixture.questions().messages, QStringList{"HDFファイルオープンエラー\n\ncannot open the file (invalid file name)"});
    QVERIFY(fixture.frame().childFrames().empty());  // nothing to show: no window

    const QString path = QString::fromStdString(fixture.dir().file("b.h5"));
    fixtures::WriteDataGlobalFile(path.toStdString());
    // The path is set directly, without File > Open, to show that a new tree takes its file from
    // this field at the moment the command runs.
    fixture.app().m_strFilePath = path;
    fixture.questions().answerDialog("30721", [](QDialog& dialog) {
        dialog.findChild<QListWidget*>("100")->setCurrentRow(6);
        return int(QDialog::Accepted);
    });
    QVERIFY(fixture.run(cmd::kFileNew));
    auto* tree = qobject_cast<CVGroupListDoc*>(fixture.frame().activeDocument());
    QVERIFY(tree);
    QCOMPARE(tree->m_strFile, path);
    QCOMPARE(tree->m_catalogue->m_roots.size(), std::size_t(2));
}

void ShellTest::newDocumentCancelledOpensNothing() {
    AppFixture fixture;
    fixture.questions().answerDialog("30721", [](QDialog&) { return int(QDialog::Rejected); });
    QVERIFY(fixture.run(cmd::kFileNew));
    QVERIFY(fixture.frame().childFrames().empty());
}

void ShellTest::documentCommandsWithoutTheirTypeOpenNothing() {
    AppFixture fixture;
    for (int command : {cmd::kOpenTable, cmd::kOpenImage, cmd::kOpenComposite, cmd::kOpenImagerProduct}) {
        DocTemplate* type = fixture.app().templateForCommand(command);
        // The template must be registered even when its type cannot be opened yet; only then does
        // the check of the command's result mean anything.
        QVERIFY(type);
        if (type->isAvailable()) continue;  // built by now: its own tests cover it
        // run() has to report false, and no window may be left behind.
        QVERIFY2(!fixture.run(command), qPrintable(QString::number(command)));
        QVERIFY(fixture.frame().childFrames().empty());
    }
}

void ShellTest::aboutShowsDialog100() {
    AppFixture fixture;
    QString caption, line;
    bool hasOk = false;
    fixture.questions().answerDialog("100", [&](QDialog& dialog) {
        caption = dialog.windowTitle();
        // Labels without text are skipped, and if several carry text the last one found is kept.
        for (QLabel* label : dialog.findChildren<QLabel*>())
            if (!label->text().isEmpty()) line = label->text();
        hasOk = dialog.findChild<QPushButton*>("1") != nullptr;
        return int(QDialog::Accepted);
    });
    QVERIFY(fixture.run(cmd::kAbout));
    QCOMPARE(fixture.questions().dialogsShown, QStringList{"100"});
    QCOMPARE(caption, QString("ﾊﾞｰｼﾞｮﾝ情報(Tarnix)"));
    QCOMPARE(line, QString("KOVIS HDF Viewer Ver. 0.1.1.0"));
    QVERIFY(hasOk);
}

void ShellTest::recentFilesKeepFourNewestFirst() {
    AppFixture fixture;
    // With no recent files the first entry is disabled and shows a placeholder text.
    QVERIFY(!fixture.frame().action(cmd::kRecentFile1)->isEnabled());
    QCOMPARE(fixture.frame().action(cmd::kRecentFile1)->text(), QString("最近使ったﾌｧｲﾙ"));
    // After the first five names the list is 5, 4, 3, 2, as 1 falls off the end. Adding 3 again
    // moves it to the front instead of repeating it, which gives 3, 5, 4, 2.
    for (const char* name : {"1.csv", "2.csv", "3.csv", "4.csv", "5.csv", "3.csv"})
        fixture.app().addToRecentFileList(QString::fromStdString(fixture.dir().file(name)));
    QStringList names;
    for (const QString& path : fixture.app().recentFiles()) names << QFileInfo(path).fileName();
    QCOMPARE(names, (QStringList{"3.csv", "5.csv", "4.csv", "2.csv"}));
    // The menu entries take over the new list only when the command states are updated.
    fixture.frame().updateCommandStates();
    QVERIFY(fixture.frame().action(cmd::kRecentFile1)->isEnabled());
    // The entries use consecutive command numbers, so the second is kRecentFile1 + 1. Its text is
    // the position with a mnemonic mark, then the file name without its folder.
    QCOMPARE(fixture.frame().action(cmd::kRecentFile1 + 1)->text(), QString("&2 5.csv"));
}

void ShellTest::folderChooser() {
    AppFixture fixture;
    const QString existing = QString::fromStdString(fixture.dir().path().string());
    CFolderChooser chooser("フォルダを選択してください", QString(), &fixture.frame());
    chooser.SetInitialDir(existing);
    // The parent of the temporary directory exists, so it counts as a valid choice while differing
    // from the starting folder.
    fixture.questions().answerFolder(existing + "/..");
    QCOMPARE(chooser.Browse(), 1);
    // The path comes back exactly as chosen, with the ".." left unresolved.
    QCOMPARE(chooser.GetPath(), existing + "/..");
    const FolderRequest& request = fixture.questions().folderRequests.back();
    QCOMPARE(request.caption, QString("フォルダの参照"));
    QCOMPARE(request.prompt, QString("フォルダを選択してください"));
    QCOMPARE(request.initialFolder, existing);
    QCOMPARE(request.owner, static_cast<QWidget*>(&fixture.frame()));

    // Cancel, and a choice that is no folder of the file system: 0, the last folder kept.
    fixture.questions().answerFolder(std::nullopt);
    QCOMPARE(chooser.Browse(), 0);
    fixture.questions().answerFolder(existing + "/no-such-folder");
    QCOMPARE(chooser.Browse(), 0);
    QCOMPARE(chooser.GetPath(), existing + "/..");

    // A starting folder that does not exist: nothing selected.
    chooser.SetInitialDir(existing + "/no-such-folder");
    fixture.questions().answerFolder(std::nullopt);
    chooser.Browse();
    QCOMPARE(fixture.questions().folderRequests.back().initialFolder, QString());
}

void ShellTest::exitClosesEveryWindow() {
    AppFixture fixture;
    const QString path = QString::fromStdString(fixture.dir().file("a.h5"));
    fixtures::WriteDataGlobalFile(path.toStdString());
    // A QPointer turns null when its object is destroyed, so the check after the exit proves that
    // the document was deleted and not merely hidden.
    QPointer<Document> tree = fixture.openFile(path);
    QVERIFY(tree);
    QVERIFY(fixture.run(cmd::kAppExit));
    AppFixture::settle();
    QVERIFY(!fixture.frame().isVisible());
    QVERIFY(!tree);
    // The application must drop its catalogue as well once the tree is gone.
    QVERIFY(!fixture.app().catalogue());
}

void ShellTest::newDocumentStepFailuresShowOneMessage() {
    AppFixture fixture;
    const QString hdfError = "HDFファイルオープンエラー", tooLarge = "イメージのサイズが大きすぎます";
    // One way for the new-document step to fail, with the name that is printed when a check on it
    // does not hold.
    struct Case {
        const char* name;
        std::function<bool()> fill;
        QStringList messages;  // the message boxes shown
    };
    // The kind of failure picks the heading: the memory cap and bad_alloc give the size message,
    // while the plain HDF5 error and the stopped decoder give the open error. The error's own text
    // follows after an empty line; bad_alloc is shown without one. A cancelled read and a plain
    // false stay silent, so their lists are empty.
    const std::vector<Case> cases = {
        {"HDF5 refusal", [] () -> bool { throw hdf::HdfError("cannot open the dataset"); },
         {hdfError + "\n\ncannot open the dataset"}},
        {"decoder stopped",
         [] () -> bool { throw hdf::HdfError(hdf::HdfFailure::DecoderStopped, "the decoder stopped"); },
         {hdfError + "\n\nthe decoder stopped"}},
        {"decoder memory cap",
         [] () -> bool { throw hdf::HdfError(hdf::HdfFailure::MemoryLimit, "over the cap"); },
         {tooLarge + "\n\nover the cap"}},
        {"cancelled", [] () -> bool { throw hdf::HdfError(hdf::HdfFailure::Cancelled, "cancelled"); }, {}},
        {"out of memory", [] () -> bool { throw std::bad_alloc(); }, {tooLarge}},
        {"refused by the document", [] { return false; }, {}},
    };
    for (const Case& c : cases) {
        // A template built on the spot runs the real opening path with a failing document. The
        // factory holds a reference to the case, which outlives the template because both belong
        // to the same loop pass.
        DocTemplate type(99, "FillingDoc", 0, [&c] { return static_cast<Document*>(new FillingDoc(c.fill)); },
                         MakeView<PlainView>());
        // The fixture is shared by all cases, so messages of the previous one are cleared before
        // the lists are compared.
        fixture.questions().messages.clear();
        // An exception thrown by the step must be caught inside openDocumentFile and turned into a
        // null result; one that escaped would end the test here.
        QVERIFY2(!type.openDocumentFile(), c.name);
        QVERIFY2(fixture.questions().messages == c.messages, c.name);
        QVERIFY2(fixture.frame().childFrames().empty(), c.name);
    }
}

// Supplies main() with the application object that widgets need. The generated moc source is
// included after it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(ShellTest)
#include "tst_shell.moc"
