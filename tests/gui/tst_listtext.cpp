// The list window (columns, sorted rows, comma-separated save) and the metadata text window
// (font, plain-text save, the save question on close, printing), and saving through the framework.
#include <QHeaderView>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSignalSpy>
#include <QTextDocument>
#include <QTreeWidget>
#include <QtTest>

#include "gui/catalogue/CFileViewView.h"
#include "gui/catalogue/CMetaDataDoc.h"
#include "gui/catalogue/CTLView.h"
#include "gui/catalogue/CVDataDoc.h"
#include "fixtures/TempDir.h"
#include "gui/framework/ChildFrame.h"
#include "gui/framework/CommandIds.h"
#include "gui/framework/DocTemplate.h"
#include "gui/framework/MainFrame.h"
#include "gui/shell/CPlivexApp.h"
#include "support/AppFixture.h"

using namespace kovis;
using namespace kovis::gui;
using kovis::testing::AppFixture;

namespace {

// A list with columns K, P, Q and rows (x, 1, 2) then (a, 3, 4).
class SampleListDoc : public CVDataDoc {
public:
    // The rows stand out of alphabetical order, x before a, so that the sorted display and the
    // saved document order can be told apart. The three widths differ as well, so a width read
    // back identifies its column.
    void LoadContents() override {
        m_strCaption = "sample list";
        m_columns = {{"K", 40}, {"P", 50}, {"Q", 60}};
        m_rows = {{"x", "1", "2"}, {"a", "3", "4"}};
    }
};

// Runs the new-file command with its type dialog answered in advance and hands back the view that
// is active afterwards. Callers cast the result to the view class they expect: in these tests row
// 2 gives CFileViewView and row 5 gives CTLView.
View* OpenNewType(AppFixture& fixture, int row) {
    // The answer has to be in place before the command runs, because the dialog comes up inside
    // that run. The lambda picks the row and returns the dialog's result code.
    fixture.questions().answerDialog("30721", [row](QDialog& dialog) {
        dialog.findChild<QListWidget*>("100")->setCurrentRow(row);
        return int(QDialog::Accepted);
    });
    fixture.run(cmd::kFileNew);
    AppFixture::settle();
    return fixture.frame().activeView();
}

// "ファイル保存(&S)..." as the user chooses it: the document posts save-as, which then asks.
void SaveFileCommand(AppFixture& fixture) {
    // A spy records only what is emitted after its construction, so it must exist before the
    // command runs. Callers must also have queued the file name with answerSave by now. A failing
    // QVERIFY in this helper leaves only the helper, and the calling test then goes on.
    QSignalSpy posted(&fixture.frame(), &CMainFrame::commandPosted);
    QVERIFY(fixture.run(cmd::kSaveFile));
    QCOMPARE(posted.size(), 1);
    // The first argument of the signal is the number of the posted command. The posted save-as
    // itself is carried out by the time settle() returns, so callers may read the file straight
    // afterwards.
    QCOMPARE(posted.front().front().toInt(), cmd::kFileSaveAs);
    AppFixture::settle();
}

}  // namespace

// QtTest runs the private slots in the order declared here. Each one builds its own AppFixture, so
// windows, queued answers and the recent-file list do not carry over, and running numbers in
// titles start again at View1.
class ListTextTest : public QObject {
    Q_OBJECT
private slots:
    void emptyListWindowSavesOneLineBreak();
    void listShowsRowsSortedAndSavesInDocumentOrder();
    void metadataWindowStartsEmptyInCourierNew();
    void metadataSavesPlainText();
    void metadataAsksBeforeClosingChangedText();
    void saveUnderANameAsksOnlyOnce();
    void failedSaveReportsAndLeavesNoFile();
    void recentEntryOpensAsText();
    void printsWithHalfInchMargins();
};

// Covers the limit case of a list document with no columns and no rows: the header is hidden, yet
// saving still writes a file.
void ListTextTest::emptyListWindowSavesOneLineBreak() {
    AppFixture fixture;
    auto* view = dynamic_cast<CTLView*>(OpenNewType(fixture, 5));
    QVERIFY(view);
    QCOMPARE(view->frame()->windowTitle(), QString());
    QCOMPARE(view->topLevelItemCount(), 0);
    QVERIFY(view->header()->isHidden());
    const QString out = QString::fromStdString(fixture.dir().file("empty.csv"));
    fixture.questions().answerSave(out);
    SaveFileCommand(fixture);
    QCOMPARE(fixture.questions().saveRequests.size(), std::size_t(1));
    QCOMPARE(fixture.questions().saveRequests.front().filters.front(), QString("csv ファイル(*.csv)"));
    QCOMPARE(fixture.questions().saveRequests.front().initialName, QString("KOVIS HDF View1.csv"));
    // The heading line is written even when it has no columns to name, so the result is that empty
    // line's break and nothing else, one byte in all.
    QCOMPARE(fixtures::ReadFileBytes(out.toStdString()), std::string("\n"));
}

void ListTextTest::listShowsRowsSortedAndSavesInDocumentOrder() {
    AppFixture fixture;
    // SampleListDoc exists only in this file, so the new-file dialog has no row for it. The test
    // builds a document type by hand, pairing the sample document with the real CTLView, and opens
    // it without a file name.
    auto* type = new DocTemplate(8, "SampleListDoc", 0, MakeDocument<SampleListDoc>(), MakeView<CTLView>(), &fixture.app());
    QVERIFY(type->openDocumentFile());
    auto* view = dynamic_cast<CTLView*>(fixture.frame().activeView());
    QVERIFY(view);
    QCOMPARE(view->frame()->windowTitle(), QString("sample list"));
    QCOMPARE(view->headerItem()->text(0), QString("K"));
    QCOMPARE(view->headerItem()->text(2), QString("Q"));
    QCOMPARE(view->columnWidth(1), 50);
    // The view sorts by its first column, so (a, 3, 4) comes out on top although the document
    // holds it second. The check on column 2 proves that whole rows moved, not just the keys.
    QCOMPARE(view->topLevelItem(0)->text(0), QString("a"));
    QCOMPARE(view->topLevelItem(0)->text(2), QString("4"));
    QCOMPARE(view->topLevelItem(1)->text(0), QString("x"));
    const QString out = QString::fromStdString(fixture.dir().file("list.csv"));
    fixture.questions().answerSave(out);
    SaveFileCommand(fixture);
    // The first column K is left out of the file, heading and values alike. The rows follow
    // m_rows, not the display: (x, 1, 2) gives "1,2" before (a, 3, 4) gives "3,4".
    QCOMPARE(fixtures::ReadFileBytes(out.toStdString()), std::string("P,Q\n1,2\n3,4\n"));
}

void ListTextTest::metadataWindowStartsEmptyInCourierNew() {
    AppFixture fixture;
    auto* view = dynamic_cast<CFileViewView*>(OpenNewType(fixture, 2));
    QVERIFY(view);
    QTextDocument* text = view->GetDocument()->text();
    QVERIFY(text->isEmpty());
    // Setting up the font must not mark the text as changed, or closing an untouched window would
    // bring up the save question.
    QVERIFY(!text->isModified());
    QCOMPARE(text->defaultFont().family(), QString("Courier New"));
    QCOMPARE(text->defaultFont().pointSize(), 10);
    QVERIFY(!text->defaultFont().bold() && !text->defaultFont().italic());
    // Typed text takes its format from the cursor, not directly from the document's default font,
    // so both are checked. After the Japanese text is inserted, the cursor's format must still
    // have size 10.
    QCOMPARE(view->currentCharFormat().font().family(), QString("Courier New"));
    view->insertPlainText("日本語のテキスト");
    QCOMPARE(view->currentCharFormat().font().pointSize(), 10);
}

void ListTextTest::metadataSavesPlainText() {
    AppFixture fixture;
    auto* view = dynamic_cast<CFileViewView*>(OpenNewType(fixture, 2));
    // Formatting is put in so that its loss can be seen: the bold tags vanish, the br becomes a
    // line feed, and no break is added after the last line. The Japanese characters come out as
    // UTF-8.
    view->insertHtml("<b>bold</b> line<br>第二行");
    const QString out = QString::fromStdString(fixture.dir().file("meta.csv"));
    fixture.questions().answerSave(out);
    SaveFileCommand(fixture);
    QCOMPARE(fixtures::ReadFileBytes(out.toStdString()), std::string("bold line\n第二行"));
    // A successful save renames the document after the file, without its directory.
    QCOMPARE(fixture.frame().activeDocument()->title(), QString("meta.csv"));
    // Saved: nothing left to ask about.
    QVERIFY(!view->GetDocument()->text()->isModified());
    QVERIFY(fixture.run(cmd::kFileClose));
    AppFixture::settle();
    QVERIFY(fixture.frame().childFrames().empty());
    QVERIFY(fixture.questions().messages.isEmpty());
    QVERIFY(fixture.questions().unexpected.isEmpty());
}

// Text typed and not saved: closing asks "save the changes?" as any editor does. Cancel keeps the
// window, no closes without saving, yes saves (under a name asked for) and closes.
void ListTextTest::metadataAsksBeforeClosingChangedText() {
    AppFixture fixture;
    const QString question = QStringLiteral("KOVIS HDF View1 への変更を保存しますか?");
    auto* view = dynamic_cast<CFileViewView*>(OpenNewType(fixture, 2));
    QVERIFY(view);
    // The keys go to the view as real key events and set the document's modified flag. Closing
    // asks only when that flag is set, as the untouched window further down shows.
    QTest::keyClicks(view, "first draft");
    QVERIFY(view->GetDocument()->text()->isModified());

    fixture.questions().answerMessage(QMessageBox::Cancel);
    // run() returns true although Cancel keeps the window open, so its result does not tell
    // whether the window closed. The count of child frames does.
    QVERIFY(fixture.run(cmd::kFileClose));  // ﾌｧｲﾙ > 閉じる
    AppFixture::settle();
    QCOMPARE(fixture.questions().messages, QStringList{question});
    QCOMPARE(fixture.frame().childFrames().size(), std::size_t(1));

    // Yes, then the name dialog cancelled: nothing saved, the window stays.
    fixture.questions().answerMessage(QMessageBox::Yes);
    // An empty optional stands for a cancelled name dialog. Cancelling there must stop the close
    // as well, or the text would be lost after the user had asked to save it.
    fixture.questions().answerSave(std::nullopt);
    QVERIFY(!view->frame()->close());  // the frame's close button
    QCOMPARE(fixture.frame().childFrames().size(), std::size_t(1));

    const QString out = QString::fromStdString(fixture.dir().file("draft.txt"));
    fixture.questions().answerMessage(QMessageBox::Yes);
    fixture.questions().answerSave(out);
    QVERIFY(view->frame()->close());
    AppFixture::settle();
    QVERIFY(fixture.frame().childFrames().empty());
    QCOMPARE(fixtures::ReadFileBytes(out.toStdString()), std::string("first draft"));

    // No: closed without saving. Unchanged text: closed without a question.
    fixture.questions().messages.clear();
    // The earlier window has closed, so the old pointer must not be used again and is replaced
    // here.
    view = dynamic_cast<CFileViewView*>(OpenNewType(fixture, 2));
    QTest::keyClicks(view, "thrown away");
    fixture.questions().answerMessage(QMessageBox::No);
    QVERIFY(fixture.run(cmd::kFileClose));
    AppFixture::settle();
    QVERIFY(fixture.frame().childFrames().empty());
    // The number goes on to 2 although the first window is gone: a closed document's number is not
    // given out again.
    QCOMPARE(fixture.questions().messages, QStringList{"KOVIS HDF View2 への変更を保存しますか?"});
    fixture.questions().messages.clear();
    OpenNewType(fixture, 2);
    QVERIFY(fixture.run(cmd::kFileClose));
    AppFixture::settle();
    QVERIFY(fixture.frame().childFrames().empty());
    QVERIFY(fixture.questions().messages.isEmpty());

    // Saved with Ctrl+S, then closed: no question either.
    view = dynamic_cast<CFileViewView*>(OpenNewType(fixture, 2));
    QTest::keyClicks(view, "kept");
    fixture.questions().answerSave(QString::fromStdString(fixture.dir().file("kept.txt")));
    // This document has never been saved, so plain save asks for a name too. The save clears the
    // modified flag, and the close that follows has nothing to ask.
    QVERIFY(fixture.run(cmd::kFileSave));
    QVERIFY(fixture.run(cmd::kFileClose));
    AppFixture::settle();
    QVERIFY(fixture.frame().childFrames().empty());
    QVERIFY(fixture.questions().messages.isEmpty());
    QVERIFY(fixture.questions().unexpected.isEmpty());
}

void ListTextTest::saveUnderANameAsksOnlyOnce() {
    AppFixture fixture;
    auto* view = dynamic_cast<CFileViewView*>(OpenNewType(fixture, 2));
    view->insertPlainText("one");
    const QString out = QString::fromStdString(fixture.dir().file("once.txt"));
    // One answer is queued for two saves. The first save uses it up and the second has to reuse
    // the file name it set.
    fixture.questions().answerSave(out);
    QVERIFY(fixture.run(cmd::kFileSave));
    view->insertPlainText(" two");
    QVERIFY(fixture.run(cmd::kFileSave));  // Ctrl+S again: same name, no dialog
    QCOMPARE(fixture.questions().saveRequests.size(), std::size_t(1));
    // The second save replaces the file's contents. Appending would have left "oneone two".
    QCOMPARE(fixtures::ReadFileBytes(out.toStdString()), std::string("one two"));
    QVERIFY(fixture.app().recentFiles().isEmpty());  // outputs stay out of the recent-file list
}

void ListTextTest::failedSaveReportsAndLeavesNoFile() {
    AppFixture fixture;
    auto* view = dynamic_cast<CFileViewView*>(OpenNewType(fixture, 2));
    view->insertPlainText("text");
    // The directory missing-dir is never created, so the file cannot be opened for writing.
    const QString out = QString::fromStdString(fixture.dir().file("missing-dir/out.csv"));
    fixture.questions().answerSave(out);
    QVERIFY(fixture.run(cmd::kFileSaveAs));
    QCOMPARE(fixture.questions().messages.size(), 1);
    QVERIFY(fixture.questions().messages.front().startsWith(out + " を保存できませんでした。"));
    QVERIFY(!QFileInfo::exists(out));
    // The document keeps its old title after the failure. Taking over the new name too early would
    // make it look saved.
    QCOMPARE(fixture.frame().activeDocument()->title(), QString("KOVIS HDF View1"));
    QVERIFY(fixture.app().recentFiles().isEmpty());
}

void ListTextTest::recentEntryOpensAsText() {
    AppFixture fixture;
    const QString saved = QString::fromStdString(fixture.dir().file("saved.csv"));
    fixtures::WriteFileBytes(saved.toStdString(), "P,Q\n1,2\n");
    fixture.app().addToRecentFileList(saved);
    // The first recent-file command stands for the newest entry. That is why the same command
    // opens gone.csv further down, once that name has been added after saved.csv.
    QVERIFY(fixture.run(cmd::kRecentFile1));
    // The file has the form a list window saves, yet it comes back in the text window, character
    // for character, including the final line break.
    auto* view = dynamic_cast<CFileViewView*>(fixture.frame().activeView());
    QVERIFY(view);
    QCOMPARE(view->GetDocument()->text()->toPlainText(), QString("P,Q\n1,2\n"));
    QCOMPARE(view->GetDocument()->title(), QString("saved.csv"));
    // A file that is gone: reported, dropped from the list, no window left.
    const QString gone = QString::fromStdString(fixture.dir().file("gone.csv"));
    fixture.app().addToRecentFileList(gone);
    QVERIFY(fixture.run(cmd::kRecentFile1));
    AppFixture::settle();
    QCOMPARE(fixture.questions().messages, QStringList{gone + " を開けませんでした。"});
    QCOMPARE(fixture.app().recentFiles(), QStringList{saved});
    // The one window left is that of saved.csv, opened above.
    QCOMPARE(fixture.frame().childFrames().size(), std::size_t(1));
}

void ListTextTest::printsWithHalfInchMargins() {
    AppFixture fixture;
    auto* view = dynamic_cast<CFileViewView*>(OpenNewType(fixture, 2));
    view->insertPlainText("printed text");
    // Enabled states are worked out on request, so they must be refreshed before the action is
    // asked.
    fixture.frame().updateCommandStates();
    QVERIFY(fixture.frame().action(cmd::kFilePrint)->isEnabled());
    const QString pdf = QString::fromStdString(fixture.dir().file("print.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // printOn() sets the margins on the printer it is given, so the layout is read only after the
    // call. Half an inch is 12.7 mm, and the 0.1 mm tolerance leaves room for rounding.
    view->printOn(printer);
    const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Millimeter);
    QVERIFY(qAbs(margins.left() - 12.7) < 0.1 && qAbs(margins.top() - 12.7) < 0.1);
    QVERIFY(qAbs(margins.right() - 12.7) < 0.1 && qAbs(margins.bottom() - 12.7) < 0.1);
    QVERIFY(QFileInfo(pdf).size() > 0);
    // Print and print preview run their dialogs through the questions.
    bool printDialog = false, previewDialog = false;
    // The handler notes which kind of dialog came up and then rejects it, so nothing is printed.
    // The flags are captured by reference and checked after both commands have run.
    fixture.questions().answerDialog("", [&](QDialog& d) {
        printDialog = qobject_cast<QPrintDialog*>(&d) != nullptr;
        return int(QDialog::Rejected);
    });
    QVERIFY(fixture.run(cmd::kFilePrint));
    fixture.questions().answerDialog("", [&](QDialog& d) {
        previewDialog = qobject_cast<QPrintPreviewDialog*>(&d) != nullptr;
        return int(QDialog::Rejected);
    });
    QVERIFY(fixture.run(cmd::kFilePrintPreview));
    QVERIFY(printDialog && previewDialog);
}

// QTEST_MAIN supplies main() with the application object the widgets need. The moc include after
// it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(ListTextTest)
#include "tst_listtext.moc"
