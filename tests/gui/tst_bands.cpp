// The colour command's band dialogs: 137 (band-set definition files) and 148 (the band list of a
// file in the viewer's own format), on their own and from the file tree to the composite window.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "gui/bands/BandList.h"
#include "gui/bands/CDisplayBandDefDlg.h"
#include "gui/bands/CDisplayBandDlg.h"
#include "gui/catalogue/CVGroupListDoc.h"
#include "gui/catalogue/ColourBandDialogs.h"
#include "core/demo/DemoFolder.h"
#include "gui/framework/CommandIds.h"
#include "gui/framework/MainFrame.h"
#include "core/hdf/H5Writer.h"
#include "gui/image/CFColorDoc.h"
#include "gui/shell/CPlivexApp.h"
#include "core/strings/StringTable.h"
#include "support/AppFixture.h"

using namespace kovis;
using namespace kovis::gui;
using kovis::testing::AppFixture;

namespace {

// The temporary stream closes at the end of the statement, so the file is complete when the caller
// opens it. Binary mode keeps line endings and Shift-JIS bytes as given.
void WriteBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

QStringList ComboTexts(const QComboBox* combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
    return texts;
}

QStringList ListTexts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
}

// A control's object name is its control number as text. The result is null when there is no such
// combo box, and the callers use it unchecked.
QComboBox* Combo(QDialog& dialog, const char* id) { return dialog.findChild<QComboBox*>(id); }

// A definition directory: a.def with two groups, b.def with a Shift-JIS group name, c.def empty.
std::string WriteDefinitions(const fixtures::TempDir& dir) {
    const std::string folder = dir.file("defs");
    std::filesystem::create_directory(folder);
    // c.def is written before a.def and b.def, so the order a, b, c expected from the dialog does
    // not simply follow the order of creation.
    WriteBytes(folder + "/c.def", "");
    // The last line has no line end on purpose: a reader that drops an unfinished line would lose
    // the only band of the Thermal group.
    WriteBytes(folder + "/a.def", "*Visible\n/Data/B01\n/Data/B02\n*Thermal\n/Data/B05[0,*,*]");
    WriteBytes(folder + "/b.def", "*\x89\xc2\x8e\x8b\r\n/Data/B03\r\n");
    // Not a .def file, so it must be missing from the list of levels although it holds a group
    // line.
    WriteBytes(folder + "/notes.txt", "*x\n");
    return folder;
}

// A file of the viewer's own format with bands 1 (byte), 2 (unsigned 16-bit) and 7 (real).
void WriteOwnFormatFile(const std::string& path) {
    // The writer lives until the function returns, so a caller must not open the file before that.
    hdf::H5Writer w(path);
    w.group("/Bands");
    w.dataset("/Bands/b001:Red", hdf::StoredType::UInt8, {4, 5}, std::vector<std::uint8_t>(20, 10));
    w.dataset("/Bands/b002:Green", hdf::StoredType::UInt16, {4, 5}, std::vector<std::uint16_t>(20, 300));
    w.dataset("/Bands/b007:Ratio", hdf::StoredType::Float32, {4, 5}, std::vector<float>(20, 0.5f));
    // Signed 16-bit data are expected to be left out of the band list, so the file has four bands
    // but the dialog offers three.
    w.dataset("/Bands/b009:Signed", hdf::StoredType::Int16, {4, 5}, std::vector<std::int16_t>(20, 1));
}

}  // namespace

// Drives both dialogs directly, by building them and setting their controls, and then through the
// colour command, where a script stands in for the user. Each test has its own application and
// temporary directory, so band choices kept in the application do not leak from one test to the
// next.
class BandsTest : public QObject {
    Q_OBJECT
private slots:
    void definitionDialogFields();
    void directoryEditAndFolderChooser();
    void unreadableDefinitionReported();
    void bandListDialogFields();
    void typedNumberMustNameAListedBand();
    void bandListDialogStartsOnThreeBands_data();
    void bandListDialogStartsOnThreeBands();
    void colourCommandCancelled();
    void colourCommandThroughDefinitionDialog();
    void colourCommandThroughBandListDialog();
};

void BandsTest::definitionDialogFields() {
    AppFixture fixture;
    const std::string folder = WriteDefinitions(fixture.dir());
    // The dialog is built without being run: its constructor already lists the directory, picks
    // the first level and fills the groups and bands, so the controls can be checked at once.
    CDisplayBandDefDlg dialog(QString::fromStdString(folder));
    QCOMPARE(dialog.windowTitle(), QString("表示バンド選択"));
    QCOMPARE(dialog.findChild<QLineEdit*>("1005")->text(), QString::fromStdString(folder));
    QCOMPARE(ComboTexts(Combo(dialog, "1014")), (QStringList{"a.def", "b.def", "c.def"}));
    QCOMPARE(Combo(dialog, "1014")->currentIndex(), 0);
    auto* groups = dialog.findChild<QListWidget*>("1010");
    QCOMPARE(ListTexts(groups), (QStringList{"Visible", "Thermal"}));
    QCOMPARE(groups->currentRow(), 0);
    // Different bands to start with: blue the group's first, green its second, red its third (the
    // last again in a group of two).
    const std::pair<const char*, int> starts[] = {{"1011", 0}, {"1012", 1}, {"1013", 1}};
    for (const auto& [id, index] : starts) {
        QCOMPARE(ComboTexts(Combo(dialog, id)), (QStringList{"/Data/B01", "/Data/B02"}));
        QCOMPARE(Combo(dialog, id)->currentIndex(), index);
    }
    // Choosing a group refills all three band lists, so a band picked earlier does not survive a
    // change of group.
    groups->setCurrentRow(1);
    QCOMPARE(ComboTexts(Combo(dialog, "1012")), QStringList{"/Data/B05[0,*,*]"});  // last line kept whole

    Combo(dialog, "1014")->setCurrentIndex(1);
    QCOMPARE(ListTexts(groups), QStringList{"可視"});
    QCOMPARE(ComboTexts(Combo(dialog, "1011")), QStringList{"/Data/B03"});
    Combo(dialog, "1014")->setCurrentIndex(2);  // no groups: everything empty
    QCOMPARE(groups->count(), 0);
    QCOMPARE(Combo(dialog, "1013")->count(), 0);

    // Going back to a.def selects its first group again, with the start bands 0, 1, 1. Red is then
    // moved to 0, so the result differs from what the dialog opened with.
    Combo(dialog, "1014")->setCurrentIndex(0);
    Combo(dialog, "1013")->setCurrentIndex(0);
    dialog.accept();
    QVERIFY(dialog.choice().has_value());
    // The texts run red, green, blue, from controls 1013, 1012 and 1011. Red and blue are the same
    // band here, so this check alone can't tell the two ends apart.
    QCOMPARE(dialog.choice()->texts, (std::array<std::string, 3>{"/Data/B01", "/Data/B02", "/Data/B01"}));
    QVERIFY(dialog.definition().groups.empty());
    QVERIFY(fixture.questions().messages.isEmpty());

    // A fresh dialog is used for the picture, because the one above has been accepted and its
    // controls changed.
    if (!qEnvironmentVariable("KOVIS_SCREENSHOT_DIR").isEmpty()) {
        CDisplayBandDefDlg shown(QString::fromStdString(folder));
        shown.show();
        QVERIFY(shown.grab().save(qEnvironmentVariable("KOVIS_SCREENSHOT_DIR") + "/display_band_def_dialog.png"));
    }
}

void BandsTest::directoryEditAndFolderChooser() {
    AppFixture fixture;
    const std::string folder = WriteDefinitions(fixture.dir());
    const std::string other = fixture.dir().file("other");
    std::filesystem::create_directory(other);
    WriteBytes(other + "/z.def", "*Z\n/z\n");
    CDisplayBandDefDlg dialog(QString::fromStdString(folder));
    auto* edit = dialog.findChild<QLineEdit*>("1005");
    auto* groups = dialog.findChild<QListWidget*>("1010");

    // Typing lists the typed directory; nothing is loaded until a level is chosen.
    edit->setText(QString::fromStdString(other));
    QCOMPARE(dialog.directory(), QString::fromStdString(other));
    QCOMPARE(ComboTexts(Combo(dialog, "1014")), QStringList{"z.def"});
    // Unlike at construction, no level is selected after typing. The groups and bands of the old
    // directory have to go too, or a choice could name bands that the listed files do not hold.
    QCOMPARE(Combo(dialog, "1014")->currentIndex(), -1);
    QCOMPARE(groups->count(), 0);
    QCOMPARE(Combo(dialog, "1011")->count(), 0);
    // A directory that doesn't exist is a normal state while a path is being typed, and it just
    // gives an empty list of levels.
    edit->setText(QString::fromStdString(other + "/missing"));
    QCOMPARE(Combo(dialog, "1014")->count(), 0);
    dialog.accept();  // no definition files: three empty texts
    QCOMPARE(dialog.choice()->texts, (std::array<std::string, 3>{"", "", ""}));

    CDisplayBandDefDlg browsing(QString::fromStdString(folder));
    // The answer is queued before the click, because the click asks for the folder at once and
    // returns after the answer is used.
    fixture.questions().answerFolder(std::nullopt);
    QTest::mouseClick(browsing.findChild<QPushButton*>("1016"), Qt::LeftButton);
    QCOMPARE(browsing.directory(), QString::fromStdString(folder));
    // A cancelled chooser leaves the loaded definition alone: the two groups of a.def are still
    // there.
    QCOMPARE(browsing.findChild<QListWidget*>("1010")->count(), 2);
    fixture.questions().answerFolder(QString::fromStdString(other));
    QTest::mouseClick(browsing.findChild<QPushButton*>("1016"), Qt::LeftButton);
    QCOMPARE(fixture.questions().folderRequests.back().prompt, QString("フォルダを選択してください"));
    // The chooser starts in the directory the dialog had when the button was pressed, not in the
    // one chosen from it.
    QCOMPARE(fixture.questions().folderRequests.back().initialFolder, QString::fromStdString(folder));
    QCOMPARE(browsing.directory(), QString::fromStdString(other));
    QCOMPARE(browsing.findChild<QLineEdit*>("1005")->text(), QString::fromStdString(other));
    QCOMPARE(ComboTexts(Combo(browsing, "1014")), QStringList{"z.def"});
    // Browsing behaves like typing: the level is listed but not chosen, and its bands appear once
    // index 0 is set.
    QCOMPARE(browsing.findChild<QListWidget*>("1010")->count(), 0);
    QCOMPARE(Combo(browsing, "1012")->count(), 0);
    Combo(browsing, "1014")->setCurrentIndex(0);
    QCOMPARE(ComboTexts(Combo(browsing, "1012")), QStringList{"/z"});
}

void BandsTest::unreadableDefinitionReported() {
    AppFixture fixture;
    const std::string folder = WriteDefinitions(fixture.dir());
    CDisplayBandDefDlg dialog(QString::fromStdString(folder));
    // Removed after the dialog has listed it, so the entry is still there to choose and the
    // failure comes when the file is opened.
    std::filesystem::remove(folder + "/b.def");
    Combo(dialog, "1014")->setCurrentIndex(1);
    QCOMPARE(fixture.questions().messages, QStringList{"定義ファイルがオープンできません"});
    // The groups and bands of a.def must be cleared as well, otherwise they would stand under the
    // name of the file that failed.
    QCOMPARE(dialog.findChild<QListWidget*>("1010")->count(), 0);
    QCOMPARE(Combo(dialog, "1011")->count(), 0);
    Combo(dialog, "1014")->setCurrentIndex(0);  // still usable
    QCOMPARE(dialog.findChild<QListWidget*>("1010")->count(), 2);
}

void BandsTest::bandListDialogFields() {
    AppFixture fixture;
    const QString path = QString::fromStdString(fixture.dir().file("own.tnx"));
    WriteOwnFormatFile(path.toStdString());
    auto* tree = qobject_cast<CVGroupListDoc*>(fixture.openFile(path));
    QVERIFY(tree);
    // This has to come before the dialog is built, since the dialog takes no argument and its
    // lists are filled as soon as it exists.
    PlivexApp().m_pCatalogue = tree->m_catalogue;  // as the colour command hands it off
    CDisplayBandDlg dialog;
    QCOMPARE(dialog.objectName(), QString("148"));
    BandList* blue = dialog.list(1011);
    // The class name is taken from the program's string table, so the expected label follows the
    // table's text.
    const QString byteClass = QString::fromStdString(LoadString(60229));
    QCOMPARE(ComboTexts(blue).size(), 3);
    QCOMPARE(blue->itemText(0), "b001: : " + byteClass + " Red");
    QCOMPARE(blue->numbers(), (std::vector<std::uint8_t>{1, 2, 7}));
    // An item's data is the record's number in the catalogue, not the band number shown in the
    // list. The checks below compare against this value for that reason.
    const int band7 = blue->itemData(2).toInt();
    QVERIFY(band7 > 0);
    blue->SelectBand(7);
    QCOMPARE(blue->GetSelectedItemData(), band7);
    blue->setEditText("7");
    // A typed band number is looked up in the list, so "7" gives the same item data as selecting
    // band 7.
    QCOMPARE(blue->GetSelectedItemData(), band7);
    blue->setEditText("12");
    // A number that isn't listed comes back as typed, and empty text gives -1. The result alone
    // therefore doesn't prove that a listed band was named.
    QCOMPARE(blue->GetSelectedItemData(), 12);
    blue->setEditText("");
    QCOMPARE(blue->GetSelectedItemData(), -1);

    dialog.list(1013)->SelectBand(1);
    dialog.list(1012)->SelectBand(2);
    dialog.list(1011)->setEditText("7");
    dialog.accept();
    QVERIFY(dialog.choice().has_value());
    // The choice runs red, green, blue, so control 1013 fills place 0 and control 1011 place 2.
    // Three different bands are used, so a swapped order would fail.
    QCOMPARE(dialog.choice()->numbers[0], dialog.list(1013)->itemData(0).toInt());
    QCOMPARE(dialog.choice()->numbers[1], dialog.list(1012)->itemData(1).toInt());
    QCOMPARE(dialog.choice()->numbers[2], band7);
    QCOMPARE(QString::fromStdString(dialog.choice()->texts[0]), dialog.list(1013)->itemText(0));
}

// A typed number that the band list does not hold (band 9 is a signed 16-bit band, not listed;
// 3 is also some record's catalogue number) is refused with a message; the dialog stays open
// until every list names one of its bands.
void BandsTest::typedNumberMustNameAListedBand() {
    AppFixture fixture;
    const QString path = QString::fromStdString(fixture.dir().file("own.tnx"));
    WriteOwnFormatFile(path.toStdString());
    auto* tree = qobject_cast<CVGroupListDoc*>(fixture.openFile(path));
    QVERIFY(tree);
    PlivexApp().m_pCatalogue = tree->m_catalogue;
    CDisplayBandDlg dialog;
    // Mouse clicks, key presses and focus need a window on screen, so the dialog is shown and
    // waited for first.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Replaces the whole text with real key events, as a user would. With an empty text the field
    // is simply left cleared.
    auto type = [&](int id, const QString& text) {
        QLineEdit* edit = dialog.list(id)->lineEdit();
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    };
    auto clickOk = [&] {
        // The result is reset before each click, so Accepted afterwards can only come from this
        // click and a refused OK reads as Rejected.
        dialog.setResult(QDialog::Rejected);
        QTest::mouseClick(dialog.findChild<QPushButton*>("1"), Qt::LeftButton);
        return dialog.result() == QDialog::Accepted;
    };
    // Red and green are valid from here on, so each refusal below is caused by the blue list.
    type(1013, "1");
    type(1012, "2");
    for (const char* typed : {"9", "3", "UNKOWN BAND", ""}) {
        // Cleared for each round, so the comparison also proves that one click gives exactly one
        // message.
        fixture.questions().messages.clear();
        type(1011, typed);
        QVERIFY2(!clickOk(), typed);
        QCOMPARE(fixture.questions().messages, QStringList{QString("バンドリストにないバンドです[%1]").arg(typed)});
        // The focus returns to the list at fault. It may rest on the combo box or on the line edit
        // inside it, and both count.
        QWidget* focus = dialog.focusWidget();
        QVERIFY(focus == dialog.list(1011) || dialog.list(1011)->isAncestorOf(focus));
        QVERIFY(!dialog.choice().has_value());
    }
    // The same dialog accepts a corrected entry, so the refusals left nothing behind that blocks
    // OK.
    type(1011, "7");
    QVERIFY(clickOk());
    QCOMPARE(dialog.choice()->numbers[2], dialog.list(1011)->itemData(2).toInt());
    QCOMPARE(dialog.choice()->numbers[1], dialog.list(1012)->itemData(1).toInt());
}

void BandsTest::bandListDialogStartsOnThreeBands_data() {
    QTest::addColumn<QList<int>>("bands");  // band numbers of the file (9 is signed: not listed)
    QTest::addColumn<QStringList>("shown");  // what B, G and R show when the dialog opens
    QTest::addColumn<QList<int>>("composite");  // the red, green, blue bands OK gives; empty: refused
    // The shown bands run blue, green, red, but the composite runs red, green, blue: b001, b002,
    // b007 on screen become 7, 2, 1.
    QTest::newRow("four bands, three listed")
        << QList<int>{1, 2, 7, 9} << QStringList{"b001", "b002", "b007"} << QList<int>{7, 2, 1};
    QTest::newRow("four listed") << QList<int>{3, 4, 5, 6} << QStringList{"b003", "b004", "b005"} << QList<int>{5, 4, 3};
    // With fewer than three listed bands no start is chosen, so all three lists keep their
    // placeholder text and OK alone must be refused.
    QTest::newRow("two bands: no choice")
        << QList<int>{1, 2} << QStringList{"UNKOWN BAND", "UNKOWN BAND", "UNKOWN BAND"} << QList<int>{};
}

// The colour command on a file of the viewer's own format: dialog 148 opens on three different
// bands (blue the lowest number) when the list has three, so OK alone gives a colour picture.
void BandsTest::bandListDialogStartsOnThreeBands() {
    QFETCH(QList<int>, bands);
    QFETCH(QStringList, shown);
    QFETCH(QList<int>, composite);
    AppFixture fixture;
    const QString path = QString::fromStdString(fixture.dir().file("own.tnx"));
    {
        // The inner block ends the writer's life before the same path is opened as a document.
        hdf::H5Writer w(path.toStdString());
        for (int band : bands) {
            // The number is padded to three digits, so band 7 becomes "/b007:x". These datasets
            // sit at the root, not in a /Bands group.
            const std::string name = "/b" + QString::number(band).rightJustified(3, '0').toStdString() + ":x";
            if (band == 9) w.dataset(name, hdf::StoredType::Int16, {4, 5}, std::vector<std::int16_t>(20, 1));
            else w.dataset(name, hdf::StoredType::UInt8, {4, 5}, std::vector<std::uint8_t>(20, std::uint8_t(band)));
        }
    }
    auto* tree = qobject_cast<CVGroupListDoc*>(fixture.openFile(path));
    QVERIFY(tree);
    QStringList opened;
    // The script runs inside the colour command below, while `opened` is still alive, so capturing
    // it by reference is sound.
    fixture.questions().answerDialog("148", [&](QDialog& dialog) {
        auto* bandDialog = static_cast<CDisplayBandDlg*>(&dialog);
        // Keeps the part before the first colon, so "b001: : ..." becomes "b001". The placeholder
        // has exactly 11 characters and no colon, so it comes through whole.
        for (int id : {1011, 1012, 1013}) opened << bandDialog->list(id)->currentText().left(11).section(':', 0, 0);
        dialog.show();
        if (!QTest::qWaitForWindowExposed(&dialog)) return int(QDialog::Rejected);
        // If OK is refused the dialog stays open and the script returns Rejected, which the
        // command takes as a cancel.
        dialog.setResult(QDialog::Rejected);
        QTest::mouseClick(dialog.findChild<QPushButton*>("1"), Qt::LeftButton);
        return int(dialog.result());
    });
    fixture.questions().answerDialog("140", [](QDialog& dialog) {  // the composite's region and stretch
        dialog.accept();
        return int(dialog.result());
    });
    QVERIFY(fixture.run(cmd::kColour));
    AppFixture::settle();
    QCOMPARE(opened, shown);
    if (composite.isEmpty()) {
        // One message, although all three lists hold the placeholder: the check stops at the first
        // list it refuses. The single window left is the file tree.
        QCOMPARE(fixture.questions().messages, QStringList{"バンドリストにないバンドです[UNKOWN BAND]"});
        QCOMPARE(fixture.frame().mdiArea()->subWindowList().size(), 1);
        return;
    }
    std::array<int, 3> numbers{};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string name = "/b" + QString::number(composite[int(i)]).rightJustified(3, '0').toStdString() + ":x";
        // The application keeps catalogue numbers, so each expected band number is turned into its
        // dataset name and looked up in the opened file's catalogue.
        numbers[i] = tree->m_catalogue->findDataset(name)->m_nNumber;
    }
    QCOMPARE(fixture.app().m_nBandNo, numbers);
    QVERIFY(fixture.questions().messages.isEmpty());
    QVERIFY(qobject_cast<CFColorDoc*>(fixture.frame().activeDocument()));
}

void BandsTest::colourCommandCancelled() {
    AppFixture fixture;
    const std::string folder = WriteDefinitions(fixture.dir());
    fixture.app().m_strStartDir = QString::fromStdString(folder);
    const QString path = QString::fromStdString(fixture.dir().file("demo") + "/sample_granule.h5");
    WriteDemoFolder(fixture.dir().file("demo"));
    QVERIFY(fixture.openFile(path));
    // Recognisable values set beforehand, so the test can tell that a cancelled dialog leaves the
    // earlier choice untouched.
    fixture.app().m_nBandNo = {7, 8, 9};
    fixture.questions().answerDialog("137", [](QDialog&) { return int(QDialog::Rejected); });
    // The command counts as run even though the user cancels; run would return false for a
    // disabled or unanswered command.
    QVERIFY(fixture.run(cmd::kColour));
    AppFixture::settle();
    QCOMPARE(fixture.questions().dialogsShown, QStringList{"137"});
    QCOMPARE(fixture.app().m_nBandNo, (std::array<int, 3>{7, 8, 9}));
    QCOMPARE(fixture.frame().mdiArea()->subWindowList().size(), 1);
}

void BandsTest::colourCommandThroughDefinitionDialog() {
    AppFixture fixture;
    const std::string demo = fixture.dir().file("demo");
    WriteDemoFolder(demo);
    // The definition dialog lists this directory, so the demo folder has to be written and set as
    // the start directory before the command runs.
    fixture.app().m_strStartDir = QString::fromStdString(demo);
    QVERIFY(fixture.openFile(QString::fromStdString(demo + "/sample_granule.h5")));
    QStringList levels;
    fixture.questions().answerDialog("137", [&](QDialog& dialog) {
        // The levels are copied out and compared after the command has finished. If the wanted
        // level were missing, indexOf would give -1 and select nothing, and that comparison would
        // show why.
        levels = ComboTexts(Combo(dialog, "1014"));
        Combo(dialog, "1014")->setCurrentIndex(levels.indexOf("L1B_radiance.def"));
        // Blue, green and red take the first, second and third band, which the red-first paths
        // below show in reverse: index 2, then 1, then 0.
        Combo(dialog, "1011")->setCurrentIndex(0);
        Combo(dialog, "1012")->setCurrentIndex(1);
        Combo(dialog, "1013")->setCurrentIndex(2);
        dialog.accept();
        return int(dialog.result());
    });
    // Dialog scripts are used in the order they are queued, so the one for 140 has to follow the
    // one for 137.
    fixture.questions().answerDialog("140", [](QDialog& dialog) {  // the composite's region and stretch
        dialog.accept();
        return int(dialog.result());
    });
    QVERIFY(fixture.run(cmd::kColour));
    AppFixture::settle();
    QCOMPARE(levels, (QStringList{"L1A_counts.def", "L1B_radiance.def"}));
    QCOMPARE(fixture.app().m_strBandPath,
             (std::array<std::string, 3>{"/Data/Radiance[2,*,*]", "/Data/Radiance[1,*,*]", "/Data/Radiance[0,*,*]"}));
    // Lines up with red's path [2,*,*]: the fixed index 2 first, then -2 and -1 where the stars
    // stand, and 0 in the two places left over.
    QCOMPARE(fixture.app().m_nBandRole[0], (std::array<int, 5>{2, -2, -1, 0, 0}));
    QVERIFY(fixture.questions().messages.isEmpty());
    QCOMPARE(fixture.frame().mdiArea()->subWindowList().size(), 2);
    QVERIFY(qobject_cast<CFColorDoc*>(fixture.frame().activeDocument()));
}

void BandsTest::colourCommandThroughBandListDialog() {
    AppFixture fixture;
    const QString path = QString::fromStdString(fixture.dir().file("own.tnx"));
    WriteOwnFormatFile(path.toStdString());
    QVERIFY(fixture.openFile(path));
    fixture.questions().answerDialog("148", [](QDialog& dialog) {
        auto* d = static_cast<CDisplayBandDlg*>(&dialog);
        d->list(1013)->SelectBand(1);
        // Typed instead of selected, so both ways of naming band 1 have to lead to the same
        // record.
        d->list(1012)->setEditText("1");
        d->list(1011)->SelectBand(1);
        dialog.accept();
        return int(dialog.result());
    });
    fixture.questions().answerDialog("140", [](QDialog& dialog) {  // the composite's region and stretch
        dialog.accept();
        return int(dialog.result());
    });
    QVERIFY(fixture.run(cmd::kColour));
    AppFixture::settle();
    QCOMPARE(fixture.questions().dialogsShown, (QStringList{"148", "140"}));
    // The record's number depends on the catalogue, so it is only required to be positive and the
    // three colours are then compared with each other.
    QVERIFY(fixture.app().m_nBandNo[0] > 0);
    const int band1 = fixture.app().m_nBandNo[0];
    // The same band may be used for all three colours; the dialog accepts this without a message
    // and the composite still opens as a second window.
    QCOMPARE(fixture.app().m_nBandNo, (std::array<int, 3>{band1, band1, band1}));
    QVERIFY(fixture.questions().messages.isEmpty());
    QCOMPARE(fixture.frame().mdiArea()->subWindowList().size(), 2);
}

QTEST_MAIN(BandsTest)
#include "tst_bands.moc"
