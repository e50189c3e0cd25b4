// The plane and region dialogs: 141 (dimensions), 140 (colour composite), 136 (image), 142 (table).
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "gui/dataset/CBgrImageDlg.h"
#include "gui/dataset/CDimensionDlg.h"
#include "gui/dataset/CSDataImageDlg.h"
#include "gui/dataset/CSDataTableDlg.h"
#include "support/ScriptedQuestions.h"

using namespace kovis;
using namespace kovis::gui;
using kovis::testing::ScriptedQuestions;

namespace {

// Controls are found by number and type together. Asking for the wrong class stops the run just as
// a wrong number does, so a test never goes on with a null pointer.
template <typename T = QLineEdit>
T* Control(QWidget& dialog, int id) {
    T* control = dialog.findChild<T*>(QString::number(id));
    if (!control) qFatal("control %d missing", id);
    return control;
}

// Presses OK; true when the dialog closed with it.
bool PressOk(QDialog& dialog) {
    // Several tests press OK more than once on the same dialog. Without this reset, an Accepted
    // left by an earlier press would hide a later refusal.
    dialog.setResult(QDialog::Rejected);
    Control<QPushButton>(dialog, 1)->click();
    return dialog.result() == QDialog::Accepted;
}

// The order is start pixel, start line, size pixel, size line, stride pixel, stride line, scale.
// The size edits 1004 and 1005 are taken before the stride edits 1002 and 1003, so the list is not
// in numeric order.
QStringList RegionTexts(QWidget& dialog) {
    QStringList texts;
    for (int id : {1000, 1001, 1004, 1005, 1002, 1003, 1018}) texts << Control(dialog, id)->text();
    return texts;
}

// The prompt for a stride of 0: any whole number from 1 up to the largest unsigned 32-bit value is
// asked for.
const QString kRangePrompt = QStringLiteral("1 から 4294967295 までの整数を入力してください。");

// Replaces an edit's text as a user does: select all with the keyboard, type.
void Type(QWidget& dialog, int id, const QString& text) {
    QLineEdit* edit = Control(dialog, id);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    // Typing over the selection replaces the old text and sends real key events, so the edit emits
    // textEdited, which setText does not.
    QTest::keyClicks(edit, text);
}

// Clicks OK with the mouse; true when the dialog closed with it.
bool ClickOk(QDialog& dialog) {
    dialog.setResult(QDialog::Rejected);
    // Sends a mouse press and release to the button, where PressOk calls click() directly.
    QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
    return dialog.result() == QDialog::Accepted;
}

}  // namespace

// A slot with a _data partner runs once per row of that table. Apart from the screenshots, the
// tests create ScriptedQuestions before the dialog and read from it which messages a refused OK
// brought up.
class DatasetDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void dimensionEntriesOfA3DDataset();
    void dimensionSliceValidation();
    void dimensionPlaneChosenWithMouseOrKeys();
    void dimensionFiveDimensionsUseThreeRows();
    void twoDimensionsNeedNoDialog();
    void tableInitialValuesAndEnabling_data();
    void tableInitialValuesAndEnabling();
    void tableStyleSwitchesTheTotalDigits();
    void tableScaleUncheckedStrideRefused();
    void regionBeyondThePlaneIsRefused_data();
    void regionBeyondThePlaneIsRefused();
    void oneDimensionalPlaneHasOneColumn_data();
    void oneDimensionalPlaneHasOneColumn();
    void regionEditsTakeUnsignedIntegersOnly_data();
    void regionEditsTakeUnsignedIntegersOnly();
    void imageDialogScaleRange_data();
    void imageDialogScaleRange();
    void imageDialogStretchChoices();
    void colourDialogStretchChoices();
    void screenshots();
};

void DatasetDialogsTest::dimensionEntriesOfA3DDataset() {
    ScriptedQuestions questions;
    CDimensionDlg dialog;
    PlaneSelection plane = MakePlaneSelection({3, 1000, 2000});
    dialog.setPlane(plane);
    dialog.setInfoText("/Data/Radiance\r\ndim( 3 1000 2000 )\r\n");
    QCOMPARE(dialog.objectName(), QString("141"));
    QCOMPARE(dialog.windowTitle(), QString("次元指定"));
    // The carriage returns of the info text do not survive in the edit: lines come back separated
    // by a plain line feed.
    QCOMPARE(Control<QPlainTextEdit>(dialog, 1028)->toPlainText(), QString("/Data/Radiance\ndim( 3 1000 2000 )\n"));
    auto* list = Control<QListWidget>(dialog, 1027);
    // Three dimensions give three pairs. An entry names the pixel dimension and then the line
    // dimension, counted from 1, with their lengths in the same order: "3 - 1 (2000,3)" is 2000
    // pixels by 3 lines.
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(0)->text(), QString("2 - 1 (1000,3)"));
    QCOMPARE(list->item(1)->text(), QString("3 - 1 (2000,3)"));
    QCOMPARE(list->item(2)->text(), QString("3 - 2 (2000,1000)"));
    QCOMPARE(list->item(2)->data(Qt::UserRole).toInt(), 21);
    // The plane of the last two dimensions is chosen at first.
    QCOMPARE(list->selectedItems(), QList<QListWidgetItem*>{list->item(2)});
    // The label gives the number of the cut dimension, counted from 1, and its valid indices,
    // counted from 0: dimension 1 has length 3, hence 0 - 2.
    QCOMPARE(Control(dialog, 1021)->text(), QString("1  (0 - 2)"));

    // OK without a plane: nothing happens.
    list->clearSelection();
    QVERIFY(!PressOk(dialog));
    QVERIFY(questions.messages.isEmpty());

    list->setCurrentRow(2);
    QCOMPARE(Control(dialog, 1021)->text(), QString("1  (0 - 2)"));
    // With one dimension left to cut, the second row has no label.
    QCOMPARE(Control(dialog, 1023)->text(), QString());
    Control(dialog, 1022)->setText("2");
    QVERIFY(PressOk(dialog));
    // In the roles, -2 marks the line dimension, -1 the pixel dimension, and a value from 0 up is
    // the index at which a dimension is cut. The places past the dataset's rank hold -1 as well,
    // so the last two say nothing here.
    QCOMPARE(dialog.roles(), (DimensionRoles{2, -2, -1, -1, -1}));
    QVERIFY(ApplyRoles(plane, dialog.roles()));
    QCOMPARE(plane.width, 2000u);
    QCOMPARE(plane.height, 1000u);
}

void DatasetDialogsTest::dimensionSliceValidation() {
    ScriptedQuestions questions;
    CDimensionDlg dialog;
    dialog.setPlane(MakePlaneSelection({3, 1000, 2000}));
    dialog.show();
    auto* list = Control<QListWidget>(dialog, 1027);
    list->setCurrentRow(2);
    // Row 2 cuts the dimension of length 3, whose indices are 0 to 2, so these are the nearest
    // values outside on either side.
    for (const char* bad : {"3", "-1"}) {
        questions.messages.clear();
        Control(dialog, 1022)->setText(bad);
        QVERIFY(!PressOk(dialog));
        // Comparing the whole list also proves that one press brings up one message and no more.
        QCOMPARE(questions.messages, QStringList{"断面次元の指定が不正です"});
        QCOMPARE(dialog.focusWidget(), Control(dialog, 1022));
    }
    questions.messages.clear();
    Control(dialog, 1022)->setText("x");
    QVERIFY(!PressOk(dialog));
    // Text that is not a number gets a different message from a number out of range.
    QCOMPARE(questions.messages, QStringList{"整数を入力してください。"});
    // A typed value stays in its row when another plane is chosen; the label follows the plane.
    Control(dialog, 1022)->setText("1");
    list->setCurrentRow(0);
    // Row 0 shows dimensions 2 and 1, which leaves dimension 3 of length 2000 to be cut. The typed
    // 1 now applies to that one and ends up in the third role.
    QCOMPARE(Control(dialog, 1021)->text(), QString("3  (0 - 1999)"));
    QCOMPARE(Control(dialog, 1022)->text(), QString("1"));
    QVERIFY(PressOk(dialog));
    QCOMPARE(dialog.roles(), (DimensionRoles{-2, -1, 1, -1, -1}));
}

// The slice labels follow the plane however it is chosen: a click on the entry (which makes the
// row current before it selects it), the arrow keys.
void DatasetDialogsTest::dimensionPlaneChosenWithMouseOrKeys() {
    ScriptedQuestions questions;
    CDimensionDlg dialog;
    dialog.setPlane(MakePlaneSelection({3, 1000, 2000}));
    dialog.show();
    // The clicks below aim at item rectangles, so the window has to be on screen with its list
    // laid out first.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* list = Control<QListWidget>(dialog, 1027);
    // Items are drawn on the list's viewport and visualItemRect is in its coordinates, so the
    // click goes to the viewport and not to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    QCOMPARE(list->currentRow(), 2);
    QCOMPARE(Control(dialog, 1021)->text(), QString("1  (0 - 2)"));
    QTest::keyClick(list, Qt::Key_Up);  // 3 - 1: dimension 2 is cut
    QCOMPARE(list->currentRow(), 1);
    QCOMPARE(Control(dialog, 1021)->text(), QString("2  (0 - 999)"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QCOMPARE(Control(dialog, 1021)->text(), QString("3  (0 - 1999)"));
    // Of the three dimensions, only the last, with indices up to 1999, allows 1500. An OK here
    // proves that the check uses the dimension the label shows.
    Type(dialog, 1022, "1500");
    QVERIFY(ClickOk(dialog));
    QCOMPARE(dialog.roles(), (DimensionRoles{-2, -1, 1500, -1, -1}));
}

void DatasetDialogsTest::dimensionFiveDimensionsUseThreeRows() {
    ScriptedQuestions questions;
    CDimensionDlg dialog;
    dialog.setPlane(MakePlaneSelection({2, 3, 4, 5, 6}));
    auto* list = Control<QListWidget>(dialog, 1027);
    // Five dimensions make 5 * 4 / 2 = 10 pairs.
    QCOMPARE(list->count(), 10);
    // The last entry shows dimensions 5 and 4, so 1, 2 and 3 are cut and fill the three rows in
    // ascending order.
    list->setCurrentRow(9);  // 5 - 4
    QCOMPARE(Control(dialog, 1021)->text(), QString("1  (0 - 1)"));
    QCOMPARE(Control(dialog, 1023)->text(), QString("2  (0 - 2)"));
    QCOMPARE(Control(dialog, 1025)->text(), QString("3  (0 - 3)"));
    // The third row cuts the dimension of length 4, so 4 is one past its last index and 3 is the
    // largest value accepted.
    Control(dialog, 1026)->setText("4");
    QVERIFY(!PressOk(dialog));
    QCOMPARE(questions.messages, QStringList{"断面次元の指定が不正です"});
    Control(dialog, 1026)->setText("3");
    QVERIFY(PressOk(dialog));
    // The first two edits were left alone and give index 0, so an untouched row cuts at the start
    // of its dimension.
    QCOMPARE(dialog.roles(), (DimensionRoles{0, 0, 3, -2, -1}));

    CDimensionDlg four;
    four.setPlane(MakePlaneSelection({2, 3, 4, 5}));
    QVERIFY(Control(four, 1024)->isEnabled());
    QVERIFY(!Control(four, 1026)->isEnabled());  // a fourth dimension leaves the third row unused
}

void DatasetDialogsTest::twoDimensionsNeedNoDialog() {
    ScriptedQuestions questions;
    PlaneSelection plane = MakePlaneSelection({7, 9});
    // With two dimensions there is a single plane: the first dimension gives the lines and the
    // second the pixels.
    QVERIFY(AskForPlane(plane, "/m"));
    QVERIFY(questions.dialogsShown.isEmpty());
    QCOMPARE(plane.lineDim, 0);
    QCOMPARE(plane.pixelDim, 1);

    PlaneSelection cube = MakePlaneSelection({3, 4, 5});
    questions.answerDialog("141", [](QDialog& dialog) {
        // Row 1 shows dimensions 3 and 1 and cuts dimension 2 of length 4, so index 3 is the last
        // one allowed. The result is 5 pixels by 3 lines.
        Control<QListWidget>(dialog, 1027)->setCurrentRow(1);  // 3 - 1
        Control(dialog, 1022)->setText("3");
        // PressOk here gives a bool, while the script expects a dialog result code.
        return PressOk(dialog) ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    QVERIFY(AskForPlane(cube, "/cube"));
    QCOMPARE(cube.role, (DimensionRoles{-2, 3, -1, -1, -1}));
    QCOMPARE(cube.width, 5u);
    QCOMPARE(cube.height, 3u);
    // No answer is scripted for this second dialog, and AskForPlane has to report that no plane
    // was chosen. The assignment inside the call resets the cube and still yields a variable that
    // can be passed by reference.
    QVERIFY(!AskForPlane(cube = MakePlaneSelection({3, 4, 5}), "/cube"));  // cancelled
}

void DatasetDialogsTest::tableInitialValuesAndEnabling_data() {
    // The class kind travels as an int, which a test table takes without registering the enum as a
    // metatype; the test casts it back.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("defaultDigits");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<bool>("realOptions");
    // A default of -1 leaves the field width at 8, while a string type passes its own length, here
    // 12.
    QTest::newRow("integer") << int(ClassKind::Integer) << -1 << "8" << false;
    QTest::newRow("real") << int(ClassKind::Real) << -1 << "8" << true;
    QTest::newRow("12-byte string") << int(ClassKind::String) << 12 << "12" << false;
}

void DatasetDialogsTest::tableInitialValuesAndEnabling() {
    QFETCH(int, kind);
    QFETCH(int, defaultDigits);
    QFETCH(QString, digits);
    QFETCH(bool, realOptions);
    ScriptedQuestions questions;
    CSDataTableDlg dialog;
    dialog.setPlaneSize(2000, 1000);
    dialog.setDataKind(static_cast<ClassKind>(kind), defaultDigits);
    QCOMPARE(dialog.objectName(), QString("142"));
    QCOMPARE(dialog.windowTitle(), QString("ＳＤＡＴＡ表形式"));
    // A new region covers the whole plane: start 0, the full size, stride 1 and scale 1.
    QCOMPARE(RegionTexts(dialog), (QStringList{"0", "0", "2000", "1000", "1", "1", "1"}));
    QCOMPARE(Control(dialog, 1029)->text(), digits);
    QCOMPARE(Control(dialog, 1030)->text(), QString("3"));
    QVERIFY(Control<QRadioButton>(dialog, 1006)->isChecked());
    QVERIFY(Control(dialog, 1029)->isEnabled());
    // The two style buttons, their group and the decimals edit belong to real numbers and are off
    // for other kinds. The total digits edit stays on for every kind in the table.
    QCOMPARE(Control<QGroupBox>(dialog, 1031)->isEnabled(), realOptions);
    QCOMPARE(Control<QRadioButton>(dialog, 1006)->isEnabled(), realOptions);
    QCOMPARE(Control<QRadioButton>(dialog, 1007)->isEnabled(), realOptions);
    QCOMPARE(Control(dialog, 1030)->isEnabled(), realOptions);
    QVERIFY(PressOk(dialog));
    QCOMPARE(dialog.numberFormat().totalDigits, digits.toInt());
    QCOMPARE(dialog.region().sizePixel, 2000u);
    QCOMPARE(dialog.region().sizeLine, 1000u);
}

void DatasetDialogsTest::tableStyleSwitchesTheTotalDigits() {
    ScriptedQuestions questions;
    CSDataTableDlg dialog;
    dialog.setPlaneSize(10, 10);
    dialog.setDataKind(ClassKind::Real, -1);
    Control<QRadioButton>(dialog, 1007)->setChecked(true);
    QVERIFY(!Control(dialog, 1029)->isEnabled());
    Control(dialog, 1030)->setText("5");
    QVERIFY(PressOk(dialog));
    QCOMPARE(dialog.numberFormat().style, 1);
    // Style 1 greys out the total digits edit, yet its value 8 is still passed on with the format,
    // so a disabled edit must not be read as 0.
    QCOMPARE(dialog.numberFormat().totalDigits, 8);  // still the field width
    QCOMPARE(dialog.numberFormat().decimals, 5);
    Control<QRadioButton>(dialog, 1006)->setChecked(true);
    QVERIFY(Control(dialog, 1029)->isEnabled());
}

void DatasetDialogsTest::tableScaleUncheckedStrideRefused() {
    ScriptedQuestions questions;
    CSDataTableDlg dialog;
    dialog.setPlaneSize(10, 10);
    dialog.setDataKind(ClassKind::Integer, -1);
    dialog.show();
    // The table dialog takes scales that the image dialogs refuse: 0, 51 and the largest 32-bit
    // value all close it without a message.
    for (const char* scale : {"0", "51", "4294967295"}) {
        Control(dialog, 1018)->setText(scale);
        QVERIFY2(PressOk(dialog), scale);
    }
    QVERIFY(questions.messages.isEmpty());
    QCOMPARE(dialog.region().scale, 4294967295u);
    // Size need not be a multiple of the stride, nor fit in the plane: only the values read must.
    Control(dialog, 1004)->setText("12");
    Control(dialog, 1002)->setText("3");
    QVERIFY(PressOk(dialog));
    PlaneSelection plane = MakePlaneSelection({10, 10});
    plane.region = dialog.region();
    ComputeCounts(plane);
    QCOMPARE(plane.countPixel, 4u);  // pixels 0, 3, 6 and 9
    for (int stride : {1002, 1003}) {
        questions.messages.clear();
        // Both strides go back to 1 before one is set to 0, so the prompt and the focus can point
        // to just that edit. The size 12 from above no longer fits with stride 1, but the message
        // is still about the line stride when that is 0: strides are checked before the reach of
        // the region.
        Control(dialog, 1002)->setText("1");
        Control(dialog, 1003)->setText("1");
        Control(dialog, stride)->setText("0");
        QVERIFY(!PressOk(dialog));
        QCOMPARE(questions.messages, QStringList{kRangePrompt});
        QCOMPARE(dialog.focusWidget(), Control(dialog, stride));
    }
}

// A region that would read beyond the 10 x 8 plane is refused with the range prompt of the value
// to change, before any read (the file library would refuse it only when reading).
void DatasetDialogsTest::regionBeyondThePlaneIsRefused_data() {
    QTest::addColumn<QStringList>("region");  // start pixel, start line, size pixel, size line, strides
    QTest::addColumn<int>("focus");           // 0: accepted
    QTest::addColumn<QString>("prompt");
    const QString range = QStringLiteral("%1 から %2 までの整数を入力してください。");
    // The prompt names the range that would have been accepted. A plane 10 pixels wide takes
    // starts from 0 to 9.
    QTest::newRow("start pixel") << QStringList{"10", "0", "1", "1", "1", "1"} << 1000 << range.arg(0).arg(9);
    QTest::newRow("start line") << QStringList{"0", "8", "1", "1", "1", "1"} << 1001 << range.arg(0).arg(7);
    // From pixel 4 there are 10 - 4 = 6 pixels left, so the offered size ends at 6 and not at the
    // full width.
    QTest::newRow("whole width after a start") << QStringList{"4", "0", "10", "8", "1", "1"} << 1004 << range.arg(0).arg(6);
    QTest::newRow("one line too many") << QStringList{"0", "0", "10", "9", "1", "1"} << 1005 << range.arg(0).arg(8);
    // Size 12 with stride 3 reads four values, here pixels 1, 4, 7 and 10, and the last lies past
    // pixel 9. The offered size of 9 reads three and stops at pixel 7.
    QTest::newRow("stride reaches past") << QStringList{"1", "0", "12", "8", "3", "1"} << 1004 << range.arg(0).arg(9);
    QTest::newRow("stride stays inside") << QStringList{"0", "1", "12", "8", "3", "2"} << 0 << QString();
    // The counts round down: 2 / 3 and 1 / 2 are both 0. Nothing would be read, so even a start of
    // 100 is accepted.
    QTest::newRow("nothing read") << QStringList{"100", "100", "2", "1", "3", "2"} << 0 << QString();
}

void DatasetDialogsTest::regionBeyondThePlaneIsRefused() {
    QFETCH(QStringList, region);
    QFETCH(int, focus);
    QFETCH(QString, prompt);
    ScriptedQuestions questions;
    CSDataImageDlg dialog;
    dialog.setPlaneSize(10, 8);
    dialog.show();
    // The same order as the values in the region column: starts, then sizes, then strides.
    // Changing one without the other would type values into the wrong edits.
    const int ids[] = {1000, 1001, 1004, 1005, 1002, 1003};
    for (int i = 0; i < 6; ++i) {
        QLineEdit* edit = Control(dialog, ids[i]);
        edit->selectAll();
        QTest::keyClicks(edit, region[i]);
    }
    // No control has the number 0, so it can stand for a region that is accepted.
    if (focus == 0) {
        QVERIFY(PressOk(dialog));
        QVERIFY(questions.messages.isEmpty());
        return;
    }
    QVERIFY(!PressOk(dialog));
    QCOMPARE(questions.messages, QStringList{prompt});
    QCOMPARE(dialog.focusWidget(), Control(dialog, focus));
}

void DatasetDialogsTest::oneDimensionalPlaneHasOneColumn_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("prompt");
    const QString one = QStringLiteral("1 から 1 までの整数を入力してください。");
    QTest::newRow("pixel size 1000") << 1004 << "1000" << one;
    // Size 0 is refused here, while the prompts for the 10 x 8 plane offer sizes from 0.
    QTest::newRow("pixel size 0") << 1004 << "0" << one;
    QTest::newRow("pixel stride 2") << 1002 << "2" << one;
    QTest::newRow("pixel start 3") << 1000 << "3" << QStringLiteral("0 から 0 までの整数を入力してください。");
}

// A rank-1 plane has one column: the pixel region is start 0, size 1, stride 1, and anything
// else keeps the dialog open with the range prompt, the focus on the refused edit.
void DatasetDialogsTest::oneDimensionalPlaneHasOneColumn() {
    QFETCH(int, id);
    QFETCH(QString, text);
    QFETCH(QString, prompt);
    ScriptedQuestions questions;
    CSDataTableDlg dialog;
    // The single dimension becomes the lines, which gives a plane 1 pixel wide and 100 lines high.
    dialog.setPlane(MakePlaneSelection({100}));
    dialog.setDataKind(ClassKind::String, 8);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(RegionTexts(dialog), (QStringList{"0", "0", "1", "100", "1", "1", "1"}));
    // The first text is kept so that the refused value can be put back; the second OK then has to
    // succeed in the same dialog.
    const QString before = Control(dialog, id)->text();
    Type(dialog, id, text);
    // The line size stays free to change. It is typed before the refused OK and has to be still
    // there after it, as the last check shows.
    Type(dialog, 1005, "20");
    QVERIFY(!ClickOk(dialog));
    QCOMPARE(questions.messages, QStringList{prompt});
    QCOMPARE(dialog.focusWidget(), Control(dialog, id));
    Type(dialog, id, before);
    QVERIFY(ClickOk(dialog));
    QCOMPARE(dialog.region().sizePixel, 1u);
    QCOMPARE(dialog.region().sizeLine, 20u);
}

void DatasetDialogsTest::regionEditsTakeUnsignedIntegersOnly_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    QTest::newRow("negative start") << 1000 << "-1";
    QTest::newRow("empty line start") << 1001 << "";
    QTest::newRow("letters in size") << 1004 << "12a";
    QTest::newRow("real stride") << 1003 << "1.5";
    // One more than the largest unsigned 32-bit value, so it must be refused and not wrap round to
    // 0.
    QTest::newRow("beyond 32 bits") << 1005 << "4294967296";
    // A sign is refused even when the number behind it would be valid.
    QTest::newRow("signed scale") << 1018 << "+2";
    QTest::newRow("digits") << 1029 << "-8";
    QTest::newRow("decimals") << 1030 << "x";
}

void DatasetDialogsTest::regionEditsTakeUnsignedIntegersOnly() {
    QFETCH(int, id);
    QFETCH(QString, text);
    ScriptedQuestions questions;
    CSDataTableDlg dialog;
    dialog.setPlaneSize(10, 10);
    // Real numbers in the first style keep both the total digits and the decimals edit enabled,
    // which the last two rows of the table need.
    dialog.setDataKind(ClassKind::Real, -1);
    dialog.show();
    // A one-value region, so any start below 10 stays inside the plane.
    Control(dialog, 1004)->setText("1");
    Control(dialog, 1005)->setText("1");
    // Comes after the one-value region is set, since in two of the rows the edit under test is one
    // of the size edits.
    Control(dialog, id)->setText(text);
    QVERIFY(!PressOk(dialog));
    QCOMPARE(questions.messages, QStringList{"正の整数を入力してください。"});
    QCOMPARE(dialog.focusWidget(), Control(dialog, id));
    // 7 suits every edit in the table: as a start with size 1 it stays below 10, as a size it fits
    // the plane, and as a stride over size 1 it reads nothing.
    Control(dialog, id)->setText(" 7 ");  // blanks around a number are fine
    QVERIFY(PressOk(dialog));
}

void DatasetDialogsTest::imageDialogScaleRange_data() {
    QTest::addColumn<QString>("scale");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("0") << "0" << false;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("50") << "50" << true;
    // The limits are tested from both sides: 1 and 50 are the first and last scales accepted, 0
    // and 51 the nearest ones refused.
    QTest::newRow("51") << "51" << false;
}

void DatasetDialogsTest::imageDialogScaleRange() {
    QFETCH(QString, scale);
    QFETCH(bool, accepted);
    for (int which = 0; which < 2; ++which) {
        // A new recorder for each dialog, so the messages of the first cannot be counted for the
        // second.
        ScriptedQuestions questions;
        CSDataImageDlg image;
        CBgrImageDlg colour;
        // The two dialogs are different classes. The cast gives the conditional expression their
        // common base as its type, so one reference can stand for either.
        RegionDialog& dialog = which == 0 ? static_cast<RegionDialog&>(image) : colour;
        dialog.setPlaneSize(100, 50);
        dialog.show();
        Control(dialog, 1018)->setText(scale);
        QCOMPARE(PressOk(dialog), accepted);
        if (accepted) {
            QVERIFY(questions.messages.isEmpty());
            QCOMPARE(dialog.region().scale, scale.toULongLong());
        } else {
            QCOMPARE(questions.messages, QStringList{"1 から 50 までの整数を入力してください。"});
            QCOMPARE(dialog.focusWidget(), Control(dialog, 1018));
        }
    }
}

void DatasetDialogsTest::imageDialogStretchChoices() {
    ScriptedQuestions questions;
    for (int needsStretch : {0, 1}) {
        CSDataImageDlg dialog;
        dialog.setPlaneSize(100, 50);
        dialog.setNeedsStretch(needsStretch);
        QCOMPARE(dialog.objectName(), QString("136"));
        QCOMPARE(dialog.windowTitle(), QString("ＳＤＡＴＡイメージ"));
        QCOMPARE(RegionTexts(dialog), (QStringList{"0", "0", "100", "50", "1", "1", "1"}));
        QVERIFY(Control<QRadioButton>(dialog, 1006)->isChecked());
        QVERIFY(Control<QRadioButton>(dialog, 1009)->isChecked());
        // The third stretch choice can be picked only when the data need no stretch.
        QCOMPARE(Control<QRadioButton>(dialog, 1011)->isEnabled(), needsStretch == 0);
        QVERIFY(!Control<QCheckBox>(dialog, 1033)->isChecked());
        for (int qa : {1045, 1046, 1047, 1048}) {
            // The dialog is never shown here, so isVisible would be false for every control.
            // isVisibleTo tells whether this one would appear if the dialog were opened.
            QVERIFY(!Control<QWidget>(dialog, qa)->isVisibleTo(&dialog));
            QVERIFY(!Control<QWidget>(dialog, qa)->isEnabled());
        }
        // Takes the second button of both groups, which has to come back as the value 1 in both
        // getters.
        Control<QRadioButton>(dialog, 1007)->setChecked(true);
        Control<QRadioButton>(dialog, 1010)->setChecked(true);
        Control<QCheckBox>(dialog, 1033)->setChecked(true);
        QVERIFY(PressOk(dialog));
        QCOMPARE(dialog.colourStyle(), 1);
        QCOMPARE(dialog.stretchType(), 1);
        QVERIFY(dialog.excludeZero());
    }
}

void DatasetDialogsTest::colourDialogStretchChoices() {
    ScriptedQuestions questions;
    for (int needsStretch : {0, 1}) {
        CBgrImageDlg dialog;
        dialog.setPlaneSize(100, 50);
        dialog.setNeedsStretch(needsStretch);
        QCOMPARE(dialog.objectName(), QString("140"));
        QCOMPARE(dialog.windowTitle(), QString("BGRカラーイメージ"));
        // The first choice depends on the data: without a need for stretching it is button 1011,
        // reported as type 2, otherwise button 1009, reported as type 0.
        QCOMPARE(Control<QRadioButton>(dialog, needsStretch ? 1009 : 1011)->isChecked(), true);
        QCOMPARE(Control<QRadioButton>(dialog, 1011)->isEnabled(), needsStretch == 0);
        // Excluding zeros is on from the start here, unlike in dialog 136, where the same box
        // starts unticked.
        QVERIFY(Control<QCheckBox>(dialog, 1033)->isChecked());
        QVERIFY(PressOk(dialog));
        QCOMPARE(dialog.stretchType(), needsStretch ? 0 : 2);
        QVERIFY(dialog.excludeZero());
    }
}

// With KOVIS_SCREENSHOT_DIR set (run under xvfb-run for real fonts), saves each dialog as it
// opens for a 3-D real dataset: dialog141.png, dialog142.png, dialog136.png, dialog140.png.
void DatasetDialogsTest::screenshots() {
    const QString dir = qEnvironmentVariable("KOVIS_SCREENSHOT_DIR");
    // Reported as skipped, not as passed, when no folder is given.
    if (dir.isEmpty()) QSKIP("KOVIS_SCREENSHOT_DIR not set");
    PlaneSelection plane = MakePlaneSelection({3, 1000, 2000});
    CDimensionDlg dimensions;
    dimensions.setPlane(plane);
    dimensions.setInfoText("/Data/Radiance\r\ndim( 3 1000 2000 )\r\n");
    Control<QListWidget>(dimensions, 1027)->setCurrentRow(2);
    // Cuts the first dimension at index 2, the same slice that the info text below shows as [2].
    ApplyRoles(plane, {2, -2, -1, -1, -1});
    const std::string info = "/Data/Radiance\r\ndim( [2] 1000 2000 )\r\ntype:４バイト実数";
    CSDataTableDlg table;
    table.setInfoText(info);
    table.setPlaneSize(2000, 1000);
    table.setDataKind(ClassKind::Real, -1);
    CSDataImageDlg image;
    image.setInfoText(info);
    image.setPlaneSize(2000, 1000);
    image.setNeedsStretch(1);
    CBgrImageDlg colour;
    colour.setInfoText(info);
    colour.setPlaneSize(2000, 1000);
    colour.setNeedsStretch(0);
    // The element type is written out because the four pointers have different types and a bare
    // list could not be deduced.
    for (QDialog* dialog : std::initializer_list<QDialog*>{&dimensions, &table, &image, &colour}) {
        dialog->show();
        // Waits for the window and then handles the pending events, so the dialog has been laid
        // out and painted before it is grabbed.
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QCoreApplication::processEvents();
        QVERIFY(dialog->grab().save(dir + "/dialog" + dialog->objectName() + ".png"));
    }
}

// Creates the QApplication before any slot runs, so the tests can build widgets at once. The moc
// output has to be included here since the class with Q_OBJECT is declared in this source file and
// not in a header.
QTEST_MAIN(DatasetDialogsTest)
#include "tst_dataset_dialogs.moc"
