// The processing dialogs on their own: the stretch editor (103), the filtering dialog (107) with
// its value dialogs (106, 108), and the band-ratio dialog (110): initial values, validation
// prompts, buttons, the marker mouse editing and what each yields.
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QListView>
#include <QTimer>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "fixtures/TempDir.h"
#include "gui/processing/CFilterDlg.h"
#include "gui/processing/CFilterValueDlg.h"
#include "gui/processing/CRatioDlg.h"
#include "gui/processing/CStretchDlg.h"
#include "core/processing/StretchTables.h"
#include "support/ProcessingPictures.h"
#include "support/ScriptedQuestions.h"

using namespace kovis;
using namespace kovis::gui;
using kovis::testing::ScriptedQuestions;

namespace {

// Looks up a child by the number that serves as its object name. T must fit the widget's class:
// the default finds line edits, while QWidget accepts any kind and is used for the plain frames. A
// miss ends the program through qFatal, so the result is never null.
template <typename T = QLineEdit>
T* Control(QWidget& dialog, int id) {
    T* control = dialog.findChild<T*>(QString::number(id));
    if (!control) qFatal("control %d missing", id);
    return control;
}

// Clicks a button of the dialog; true when that closed the dialog with OK.
bool Click(QDialog& dialog, int id) {
    // Clears any earlier result, so a click that is refused or only works inside the dialog
    // returns false.
    dialog.setResult(QDialog::Rejected);
    Control<QPushButton>(dialog, id)->click();
    return dialog.result() == QDialog::Accepted;
}

// The stretch editor's four edits as input lower, input upper, output lower, output upper.
QStringList StretchTexts(QWidget& dialog) {
    return {Control(dialog, 113)->text(), Control(dialog, 114)->text(), Control(dialog, 115)->text(),
            Control(dialog, 116)->text()};
}

// Takes the texts in the order StretchTexts returns them. setText moves no focus and does not emit
// editingFinished, so callers follow it with a button that makes the dialog read the edits.
void SetStretchTexts(QWidget& dialog, const QStringList& texts) {
    const int ids[] = {113, 114, 115, 116};
    for (int i = 0; i < 4; ++i) Control(dialog, ids[i])->setText(texts[i]);
}

// Delivers the event synchronously, so the dialog's state can be checked on the next line. Qt
// reports the buttons held after an event, hence none on release. Moves are sent with the left
// button held even when no press came before, so a test can tell whether the dialog goes by its
// own drag state.
void SendMouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// Gives all three channels the same four bounds, lower before upper. StretchEdits, used in the
// marker test, is filled the other way round.
StretchRanges RangesOf(int lower, int upper, int outLower, int outUpper) {
    StretchRanges ranges;
    for (int c = 0; c < 3; ++c) {
        ranges.inputLower[c] = lower;
        ranges.inputUpper[c] = upper;
        ranges.outputLower[c] = outLower;
        ranges.outputUpper[c] = outUpper;
    }
    return ranges;
}

void WriteText(const std::string& path, const std::string& text) { fixtures::WriteFileBytes(path, text); }

// Settings that remember filter 1 but hold other values than filter 1 of the list file: offset 7
// against 128, scale 3 against 1, and a 1 in the top row against a 4 in the centre. A test can
// therefore see whether the file or the given settings won.
FilterSettings HandKernel() {
    FilterSettings settings;
    settings.filterIndex = 1;
    settings.kernel = {};
    settings.kernel[0][1] = 1;
    settings.offset = 7;
    settings.scale = 3;
    return settings;
}

}  // namespace

// Each test builds its own picture and dialog. Where a ScriptedQuestions exists, it records the
// prompts and answers the dialogs opened from the tested one;
// filterFileListsFilesWithoutAnExtension creates none and so works with the real file dialog.
class ProcessingDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void stretchOpensOnBlueWithTheViewsRanges();
    void stretchEditValidation_data();
    void stretchEditValidation();
    void stretchLeavingAnEditReadsItUnlessTheFocusLeavesTheDialog();
    void stretchChannelsKeepTheirOwnRanges();
    void stretchThreeSigmaAndAuto();
    void stretchThreeSigmaOnAFlatChannel();
    void stretchExcept0LeavesZeroOutOfThePeak();
    void stretchEqualizeIgnoresTheEdits();
    void stretchMarkerChoice_data();
    void stretchMarkerChoice();
    void stretchMarkersFollowTheMouseAndStopAtTheirPartner();
    void stretchPaintsHistogramBarAndMarkers();
    void filterListFromAFile();
    void filterListMissingFileKeepsTheSettings();
    void filterSelectionAndFilterFile();
    void filterFileListsFilesWithoutAnExtension();
    void filterValueDialogs();
    void filterValueDialogValidation_data();
    void filterValueDialogValidation();
    void ratioInitialValuesAndChannels();
    void ratioValEnablingAndValidation();
};

void ProcessingDialogsTest::stretchOpensOnBlueWithTheViewsRanges() {
    ScriptedQuestions questions;
    BandImage picture;
    testing::MakeStructuredPicture(picture);
    // as_const picks the const overload of plane(), which gives read access to the pixels. The
    // picture is declared first, so it outlives the dialog.
    CStretchDlg dialog(std::as_const(picture).plane(), StretchRanges::Identity());
    QCOMPARE(dialog.objectName(), QString("103"));
    QCOMPARE(dialog.windowTitle(), QString("Stretch"));
    const std::pair<int, const char*> buttons[] = {{1, "OK"},    {2, "ｷｬﾝｾﾙ"},   {109, "3sigma"}, {119, "Equalize"},
                                                   {213, "AUTO"}, {112, "BLUE"}, {111, "GREEN"}, {110, "RED"},
                                                   {117, "ALL"}};
    for (auto [id, text] : buttons) QCOMPARE(Control<QPushButton>(dialog, id)->text(), QString::fromUtf8(text));
    QCOMPARE(Control<QCheckBox>(dialog, 1057)->text(), QString("Except0"));
    QVERIFY(!Control<QCheckBox>(dialog, 1057)->isChecked());
    QVERIFY(Control<QWidget>(dialog, 107) && Control<QWidget>(dialog, 108));
    // Frame 118 is hidden, but its rectangle still matters: it is the strip in which the marker
    // tests press the mouse.
    QVERIFY(Control<QWidget>(dialog, 118)->isHidden());
    QCOMPARE(dialog.channel(), 0);
    QCOMPARE(StretchTexts(dialog), (QStringList{"0", "255", "0", "255"}));
    const ChannelHistogram blue = CountHistogram(std::as_const(picture).plane(), 0, false);
    QVERIFY(dialog.histogram().counts == blue.counts);
    // One count for each pixel of the default-sized picture, 203 x 157 = 31871, since a single
    // channel is shown.
    QCOMPARE(dialog.histogram().total, std::int64_t{203 * 157});
    QVERIFY(Click(dialog, 1));
    QVERIFY(dialog.lut() == IdentityTables());
    QVERIFY(questions.messages.isEmpty());
}

// Two prompts are told apart: a whole number outside 0 to 255 gets the range prompt, while
// anything that is not a whole number, "1.5" and the empty text included, gets the integer prompt.
void ProcessingDialogsTest::stretchEditValidation_data() {
    QTest::addColumn<int>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("prompt");
    const QString range = "0 から 255 までの整数を入力してください。", integer = "整数を入力してください。";
    QTest::newRow("above 255") << 114 << "256" << range;
    QTest::newRow("negative") << 113 << "-1" << range;
    QTest::newRow("letters") << 116 << "abc" << integer;
    QTest::newRow("empty") << 115 << "" << integer;
    QTest::newRow("real") << 113 << "1.5" << integer;
}

void ProcessingDialogsTest::stretchEditValidation() {
    QFETCH(int, edit);
    QFETCH(QString, text);
    QFETCH(QString, prompt);
    ScriptedQuestions questions;
    BandImage picture;
    testing::MakeStructuredPicture(picture, 20, 10);
    // The ids are OK, AUTO, 3sigma, GREEN and ALL. Equalize is left out because it does not read
    // the edits, as stretchEqualizeIgnoresTheEdits shows.
    for (int button : {1, 213, 109, 111, 117}) {  // every action that reads the edits refuses
        // A fresh dialog for each button, so one refusal can't influence the next.
        CStretchDlg dialog(std::as_const(picture).plane(), StretchRanges::Identity());
        Control(dialog, edit)->setText(text);
        questions.messages.clear();
        QVERIFY(!Click(dialog, button));
        QCOMPARE(questions.messages, QStringList{prompt});
        // A refused switch of channel must leave the editor on blue, with the stored ranges as
        // they were.
        QCOMPARE(dialog.channel(), 0);
        QCOMPARE(dialog.ranges(), StretchRanges::Identity());
    }
}

void ProcessingDialogsTest::stretchLeavingAnEditReadsItUnlessTheFocusLeavesTheDialog() {
    ScriptedQuestions questions;
    BandImage picture;
    testing::MakeStructuredPicture(picture, 20, 10);
    CStretchDlg dialog(std::as_const(picture).plane(), StretchRanges::Identity());
    QLineEdit* lower = Control(dialog, 113);
    lower->setText("300");
    // The edit holds 300, which is out of range, yet losing the focus to another window must not
    // raise the prompt. A message box taking the focus causes this same kind of event.
    QFocusEvent toOtherWindow(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(lower, &toOtherWindow);
    QVERIFY(questions.messages.isEmpty());
    QFocusEvent tabbedAway(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(lower, &tabbedAway);
    QCOMPARE(questions.messages, QStringList{"0 から 255 までの整数を入力してください。"});
    lower->setText("40");
    QApplication::sendEvent(lower, &tabbedAway);
    // Leaving the edit is enough to take the value over; no button has been pressed yet.
    QCOMPARE(dialog.edits().inputLower, 40);  // the markers now show it
    // Still the one prompt from 300: a valid 40 adds none.
    QCOMPARE(questions.messages.size(), 1);
}

void ProcessingDialogsTest::stretchChannelsKeepTheirOwnRanges() {
    ScriptedQuestions questions;
    BandImage picture;
    testing::MakeStructuredPicture(picture);
    StretchRanges start;
    // A different lower bound for each channel, 1, 2 and 3, shows whose range the edits display.
    // The bounds not set here keep their defaults of 0 and 255.
    start.inputLower = {1, 2, 3};
    CStretchDlg dialog(std::as_const(picture).plane(), start);
    QCOMPARE(StretchTexts(dialog), (QStringList{"1", "255", "0", "255"}));
    SetStretchTexts(dialog, {"10", "200", "5", "250"});
    // The switch first stores the typed values for blue and then loads green's own, so the edits
    // show green's lower bound 2 and not the 10 just typed.
    Click(dialog, 111);  // GREEN
    QCOMPARE(dialog.channel(), 1);
    QCOMPARE(StretchTexts(dialog), (QStringList{"2", "255", "0", "255"}));
    QVERIFY(dialog.histogram().counts == CountHistogram(std::as_const(picture).plane(), 1, false).counts);
    SetStretchTexts(dialog, {"30", "90", "0", "128"});
    Click(dialog, 117);  // ALL: the edits are display values only
    QCOMPARE(dialog.channel(), 3);
    // ALL shows fixed texts, with the upper and lower values the other way round from an identity
    // range. They must never be read back as a range, and the edits are disabled.
    QCOMPARE(StretchTexts(dialog), (QStringList{"255", "0", "255", "0"}));
    QVERIFY(!Control(dialog, 113)->isEnabled() && !Control(dialog, 116)->isEnabled());
    // ALL counts all three channels of each pixel, three times the total of a single channel.
    QCOMPARE(dialog.histogram().total, std::int64_t{3 * 203 * 157});
    Click(dialog, 112);  // BLUE
    QVERIFY(Control(dialog, 113)->isEnabled());
    // Blue's typed values survived the visits to green and to ALL.
    QCOMPARE(StretchTexts(dialog), (QStringList{"10", "200", "5", "250"}));
    Click(dialog, 117);
    QVERIFY(Click(dialog, 1));  // OK in ALL computes the tables from the stored ranges
    StretchRanges expected = start;
    // Blue and green have what was typed. Red was never shown, so it keeps its starting lower
    // bound 3 and the default bounds.
    expected.inputLower = {10, 30, 3};
    expected.inputUpper = {200, 90, 255};
    expected.outputLower = {5, 0, 0};
    expected.outputUpper = {250, 128, 255};
    QCOMPARE(dialog.ranges(), expected);
    QVERIFY(dialog.lut() == LinearTables(expected));
}

void ProcessingDialogsTest::stretchThreeSigmaAndAuto() {
    ScriptedQuestions questions;
    BandImage picture;
    testing::MakeStructuredPicture(picture);
    StretchRanges expected;
    // The expected bounds come from the processing function itself, with zeros counted, so the
    // test covers how the dialog uses them and not the formula.
    SetThreeSigmaRanges(std::as_const(picture).plane(), false, expected);
    QVERIFY(expected != StretchRanges::Identity());
    {
        // Opens on 9 to 99, so that bounds the dialog merely kept could not pass for computed
        // ones.
        CStretchDlg dialog(std::as_const(picture).plane(), RangesOf(9, 99, 0, 255));
        Click(dialog, 111);  // GREEN
        QVERIFY(!Click(dialog, 109));  // 3sigma stays in the dialog
        QCOMPARE(dialog.channel(), 1);
        QCOMPARE(StretchTexts(dialog), (QStringList{QString::number(expected.inputLower[1]),
                                                    QString::number(expected.inputUpper[1]), "0", "255"}));
        Click(dialog, 117);
        Click(dialog, 109);  // in ALL the edits show the identity
        // After 3sigma the edits in ALL change from 255, 0, 255, 0 to 0, 255, 0, 255. These are
        // still display values; the computed bounds are kept per channel.
        QCOMPARE(StretchTexts(dialog), (QStringList{"0", "255", "0", "255"}));
    }
    CStretchDlg dialog(std::as_const(picture).plane(), RangesOf(9, 99, 0, 255));
    QVERIFY(Click(dialog, 213));  // AUTO: 3sigma, then OK
    StretchRanges afterOk = expected;
    const StretchLut lut = LinearTables(afterOk);
    // AUTO computes the bounds of all three channels at once, though only blue was showing.
    QCOMPARE(dialog.ranges(), afterOk);
    QVERIFY(dialog.lut() == lut);
}

void ProcessingDialogsTest::stretchThreeSigmaOnAFlatChannel() {
    ScriptedQuestions questions;
    BandImage picture;
    testing::MakeFlatPicture(picture, 31, 17, 80);
    CStretchDlg dialog(std::as_const(picture).plane(), StretchRanges::Identity());
    Click(dialog, 112);  // BLUE: a grey picture starts on ALL
    Click(dialog, 109);
    // Every pixel is 80, so the spread is zero and both bounds fall on the mean.
    QCOMPARE(StretchTexts(dialog), (QStringList{"80", "80", "0", "255"}));
    QVERIFY(Click(dialog, 1));
    // Bounds of 80 and 80 would leave a width of zero to divide by. OK raises the upper to 81, and
    // the two lines below show the resulting step: level 80 maps to 0 and level 81 to 255.
    QCOMPARE(dialog.ranges().inputUpper[0], 81);  // equal bounds move one level apart
    QCOMPARE(int(dialog.lut()[0][80]), 0);
    QCOMPARE(int(dialog.lut()[0][81]), 255);
}

void ProcessingDialogsTest::stretchExcept0LeavesZeroOutOfThePeak() {
    ScriptedQuestions questions;
    BandImage picture;
    testing::MakeFlatPicture(picture, 10, 10, 0);
    // The non-const plane() gives write access to the picture's own pixels. A pixel is three bytes
    // with blue first, so 3 * x is the blue byte of pixel x.
    PixelPlane plane = picture.plane();
    for (int x = 0; x < 5; ++x) plane.line(0)[3 * x] = 50;  // five blue 50s among 95 zeros
    CStretchDlg dialog(std::as_const(picture).plane(), StretchRanges::Identity());
    // Level 0 holds 95 of the 100 blue values and is the peak until Except0 is ticked; then the
    // five 50s are the largest count left.
    QCOMPARE(dialog.histogram().peak, std::int64_t{95});
    Control<QCheckBox>(dialog, 1057)->click();
    QCOMPARE(dialog.histogram().peak, std::int64_t{5});
    QCOMPARE(dialog.histogram().total, std::int64_t{100});  // the zeros still count in the total
    Click(dialog, 109);
    // With the zeros left out only the five 50s count, so the spread is zero and both bounds are
    // 50. With the zeros the mean would be 5 * 50 / 100 = 2.5.
    QCOMPARE(StretchTexts(dialog), (QStringList{"50", "50", "0", "255"}));
    // A channel that is zero everywhere has nothing left to count: the identity bounds.
    Click(dialog, 111);
    Click(dialog, 109);
    QCOMPARE(StretchTexts(dialog), (QStringList{"0", "255", "0", "255"}));
}

void ProcessingDialogsTest::stretchEqualizeIgnoresTheEdits() {
    ScriptedQuestions questions;
    BandImage picture;
    testing::MakeStructuredPicture(picture);
    CStretchDlg dialog(std::as_const(picture).plane(), RangesOf(9, 99, 3, 200));
    // Text that OK would refuse. Equalize must close the dialog without a prompt all the same.
    Control(dialog, 114)->setText("not a number");
    Control<QCheckBox>(dialog, 1057)->click();  // Except0 does not change the tables
    QVERIFY(Click(dialog, 119));
    QVERIFY(questions.messages.isEmpty());
    QVERIFY(dialog.lut() == EqualizationTables(std::as_const(picture).plane()));
    // The stretch lies wholly in the tables, so the dialog hands back identity ranges and not the
    // 9 to 99 it was opened with.
    QCOMPARE(dialog.ranges(), StretchRanges::Identity());
    for (int c = 0; c < 3; ++c) {
        // Equalization keeps the ends of the scale fixed in every channel: 0 stays 0 and 255 stays
        // 255.
        QCOMPARE(int(dialog.lut()[c][0]), 0);
        QCOMPARE(int(dialog.lut()[c][255]), 255);
    }
}

void ProcessingDialogsTest::stretchMarkerChoice_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<bool>("upperHalf");
    QTest::addColumn<int>("mode");
    // Strip 0..20 high; scale x0 = 10, 1 pixel a level; lower markers at 100, upper at 200.
    QTest::newRow("left of the input pair") << 50 << true << int(kDragInputLower);
    QTest::newRow("right of the input pair") << 250 << true << int(kDragInputUpper);
    // 140 lies 40 pixels from the lower marker at 100 and 60 from the upper at 200, so the lower
    // one is taken. At 150 both are 50 away and the tie goes to the upper.
    QTest::newRow("nearer the lower") << 140 << true << int(kDragInputLower);
    QTest::newRow("half-way goes to the upper") << 150 << true << int(kDragInputUpper);
    QTest::newRow("nearer the upper") << 170 << true << int(kDragInputUpper);
    // The same x as the "nearer the lower" row; only the half of the strip differs, and that alone
    // decides between the input and the output pair.
    QTest::newRow("output pair below the middle") << 140 << false << int(kDragOutputLower);
    QTest::newRow("output upper") << 300 << false << int(kDragOutputUpper);
}

void ProcessingDialogsTest::stretchMarkerChoice() {
    QFETCH(int, x);
    QFETCH(bool, upperHalf);
    QFETCH(int, mode);
    const FrameRect strip{0, 0, 400, 20};
    const LevelScale scale{10, 1.0f};
    // In each pair the upper level comes first, then the lower. With one pixel a level and a start
    // at 10, level 190 lies at pixel 200 and level 90 at pixel 100.
    const StretchEdits edits{190, 90, 190, 90};  // pixels 200 (upper) and 100 (lower)
    // The strip is 20 high, so y = 9 is the last row of the upper half and y = 10 the first of the
    // lower half.
    QCOMPARE(int(ChooseMarker(strip, scale, edits, x, upperHalf ? 9 : 10)), mode);
}

void ProcessingDialogsTest::stretchMarkersFollowTheMouseAndStopAtTheirPartner() {
    ScriptedQuestions questions;
    BandImage picture;
    testing::MakeStructuredPicture(picture, 40, 30);
    CStretchDlg dialog(std::as_const(picture).plane(), RangesOf(0, 255, 0, 255));
    const FrameRect strip = dialog.frameRect(118);
    // The markers are placed on the scale of frame 108, so the mouse positions have to be worked
    // out from that frame and not from the strip.
    const LevelScale scale = LevelScale::OfFrame(dialog.frameRect(108));
    const int top = strip.top + 2, bottom = strip.bottom - 2;
    const int at100 = scale.markerPixel(100);
    // Converting level 100 to a pixel and back must give 100 again; otherwise the texts expected
    // below could be off by one.
    QCOMPARE(scale.valueAt(at100), 100);
    // The markers stand at 0 and 255. Level 100 is 100 away from the lower and 155 from the upper,
    // so the press takes input lower, and the press alone already moves it there.
    SendMouse(dialog, QEvent::MouseButtonPress, {at100, top}, Qt::LeftButton);
    QCOMPARE(int(dialog.dragMode()), int(kDragInputLower));
    QCOMPARE(Control(dialog, 113)->text(), QString("100"));
    // Goes 40 pixels past the end of the scale; the marker halts at its partner's level, 255.
    SendMouse(dialog, QEvent::MouseMove, {scale.markerPixel(255) + 40, top}, Qt::NoButton);
    QCOMPARE(Control(dialog, 113)->text(), QString("255"));  // stops at input upper
    // The release is sent to a point away from the strip and must still end the drag.
    SendMouse(dialog, QEvent::MouseButtonRelease, {0, 0}, Qt::LeftButton);
    QCOMPARE(int(dialog.dragMode()), int(kDragNone));
    SendMouse(dialog, QEvent::MouseMove, {at100, top}, Qt::NoButton);
    QCOMPARE(Control(dialog, 113)->text(), QString("255"));  // no drag without a press

    // The lower half of the strip selects the output pair, and 250 is nearer to the upper marker
    // at 255 than to the lower at 0.
    SendMouse(dialog, QEvent::MouseButtonPress, {scale.markerPixel(250), bottom}, Qt::LeftButton);
    QCOMPARE(int(dialog.dragMode()), int(kDragOutputUpper));
    SendMouse(dialog, QEvent::MouseMove, {strip.left - 30, bottom}, Qt::NoButton);
    QCOMPARE(Control(dialog, 116)->text(), QString("0"));  // stops at output lower
    SendMouse(dialog, QEvent::MouseButtonRelease, {0, 0}, Qt::LeftButton);
    QVERIFY(Click(dialog, 1));
    // Here both input bounds are 255 and the upper can't go to 256, so the lower gives way to 254.
    // In the flat picture at 80 it was the upper that moved.
    QCOMPARE(dialog.ranges().inputLower[0], 254);  // equal bounds at 255 move apart downwards
    QCOMPARE(dialog.ranges().inputUpper[0], 255);
    // Only the input bounds are moved apart. Equal output bounds, here 0 and 0, stay as they are.
    QCOMPARE(dialog.ranges().outputUpper[0], 0);

    // In "ALL" the mouse edits nothing.
    CStretchDlg all(std::as_const(picture).plane(), RangesOf(0, 255, 0, 255));
    Click(all, 117);
    SendMouse(all, QEvent::MouseButtonPress, {at100, top}, Qt::LeftButton);
    QCOMPARE(int(all.dragMode()), int(kDragNone));
    QCOMPARE(StretchTexts(all), (QStringList{"255", "0", "255", "0"}));
}

void ProcessingDialogsTest::stretchPaintsHistogramBarAndMarkers() {
    ScriptedQuestions questions;
    BandImage picture;
    // All 64 pixels have level 128, so the histogram is a single bar and the cumulative curve
    // jumps from nothing to full height there.
    testing::MakeFlatPicture(picture, 8, 8, 128);
    CStretchDlg dialog(std::as_const(picture).plane(), RangesOf(64, 192, 0, 255));
    Click(dialog, 112);  // BLUE: a grey picture starts on ALL
    // grab() renders the dialog into an image without it having to be shown.
    const QImage shot = dialog.grab().toImage();
    const FrameRect histogram = dialog.frameRect(107), bar = dialog.frameRect(108);
    const LevelScale scale = LevelScale::OfFrame(histogram);
    QCOMPARE(shot.pixelColor(histogram.left + 1, histogram.top + 1), QColor(Qt::black));
    // One full-height bar at level 128 in the blue channel's colour.
    const int x128 = scale.levelPixel(128);
    // Sampled three pixels down, clear of the yellow curve that runs one pixel below the top edge
    // from level 128 on. Together with the sample near the bottom it shows that the bar fills the
    // whole height.
    QCOMPARE(shot.pixelColor(x128, histogram.top + 3), QColor(0, 100, 255));
    QCOMPARE(shot.pixelColor(x128, histogram.bottom - 1), QColor(0, 100, 255));
    // No pixel has level 127, so the background shows right beside the bar.
    QCOMPARE(shot.pixelColor(scale.levelPixel(127), (histogram.top + histogram.bottom) / 2), QColor(Qt::black));
    // The cumulative curve: at the top from level 128 on.
    QCOMPARE(shot.pixelColor(scale.levelPixel(200), histogram.top + 1), QColor(255, 255, 0));
    // The colour bar runs from black to full blue.
    const LevelScale barScale = LevelScale::OfFrame(bar);
    QCOMPARE(shot.pixelColor(barScale.levelPixel(255), bar.top + 4), QColor(0, 0, 255));
    QCOMPARE(shot.pixelColor(barScale.levelPixel(0), bar.top + 4), QColor(0, 0, 0));
    // The input lower marker's apex just under the histogram.
    QCOMPARE(shot.pixelColor(scale.markerPixel(64), histogram.bottom + 1), QColor(Qt::black));
}

void ProcessingDialogsTest::filterListFromAFile() {
    ScriptedQuestions questions;
    fixtures::TempDir dir;
    WriteText(dir.file("filter.dat"), testing::kFilterListText);
    QString path = QString::fromStdString(dir.file("filter.dat"));
    // The dialog gets the address of the path and not a copy, because "Filter File" writes the
    // chosen file back through it. The string has to outlive the dialog.
    CFilterDlg dialog(HandKernel(), &path);
    QCOMPARE(dialog.objectName(), QString("107"));
    QCOMPARE(dialog.windowTitle(), QString("Filtering"));
    auto* list = Control<QComboBox>(dialog, 142);
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->itemText(0), QString("平均"));
    QCOMPARE(list->itemText(2), QString("Gauss5"));
    // The remembered filter (1) is selected and reloaded from the file over the hand-made kernel.
    QCOMPARE(list->currentIndex(), 1);
    // 128, 1 and 4 are the file's values; the settings passed in had 7, 3 and 0.
    QCOMPARE(dialog.settings().offset, 128);
    QCOMPARE(dialog.settings().scale, 1);
    QCOMPARE(dialog.settings().kernel[1][1], 4);
    QCOMPARE(Control(dialog, 144)->text(), QString("128"));
    QCOMPARE(Control(dialog, 1018)->text(), QString("1"));
    QVERIFY(Control(dialog, 144)->isReadOnly() && Control(dialog, 1018)->isReadOnly());
    // The 3 x 3 kernel sits in the centre of the grid, zeros around it.
    QCOMPARE(Control(dialog, 134)->text(), QString("-1"));  // row 1, column 2
    QCOMPARE(Control(dialog, 136)->text(), QString("-1"));  // row 2, column 1
    QCOMPARE(Control(dialog, 137)->text(), QString("4"));   // row 2, column 2
    QCOMPARE(Control(dialog, 130)->text(), QString("0"));
    QVERIFY(Control(dialog, 137)->isReadOnly());
    QVERIFY(questions.messages.isEmpty());
}

void ProcessingDialogsTest::filterListMissingFileKeepsTheSettings() {
    ScriptedQuestions questions;
    fixtures::TempDir dir;
    QString path = QString::fromStdString(dir.file("filter.dat"));  // never written
    CFilterDlg dialog(HandKernel(), &path);
    // A list file that does not exist leaves the list empty and raises no prompt. The remembered
    // index 1 then has nothing to load, so the given kernel stays in force.
    QCOMPARE(Control<QComboBox>(dialog, 142)->count(), 0);
    QVERIFY(dialog.settings() == HandKernel());
    QCOMPARE(Control(dialog, 134)->text(), QString("1"));  // kernel row 0, column 1 at grid (1, 2)
    QCOMPARE(Control(dialog, 144)->text(), QString("7"));
    QCOMPARE(Control(dialog, 1018)->text(), QString("3"));
    QVERIFY(questions.messages.isEmpty());
    // OK works with an empty list too and returns the settings unchanged.
    QVERIFY(Click(dialog, 1));
    QVERIFY(dialog.settings() == HandKernel());
}

void ProcessingDialogsTest::filterSelectionAndFilterFile() {
    ScriptedQuestions questions;
    fixtures::TempDir dir;
    WriteText(dir.file("filter.dat"), testing::kFilterListText);
    // The "# two" line yields no entry, as the count of 2 below shows. "Odd" stops after three
    // numbers and so brings no kernel values of its own.
    WriteText(dir.file("other.txt"), "# two\nSharp,1,0,9,0,0,0,0,1,0,0,0,0\nOdd,2,3,4\n");
    QString path = QString::fromStdString(dir.file("filter.dat"));
    CFilterDlg dialog(FilterSettings(), &path);
    auto* list = Control<QComboBox>(dialog, 142);
    QCOMPARE(list->currentIndex(), 0);
    // Opening on the default settings already loads filter 0 from the file: its scale is 9.
    QCOMPARE(dialog.settings().scale, 9);
    list->setCurrentIndex(2);
    // Setting the index from code does not emit activated, so it is emitted here to make the
    // dialog treat this as the user's choice.
    emit list->activated(2);
    QCOMPARE(dialog.settings().filterIndex, 2);
    QCOMPARE(dialog.settings().sizeCode, 25);
    QCOMPARE(Control(dialog, 137)->text(), QString("36"));  // the 5 x 5 centre
    QCOMPARE(Control(dialog, 124)->text(), QString("1"));   // bottom right
    QCOMPARE(Control(dialog, 1018)->text(), QString("256"));

    // A copy to compare with later, taken while the 5 x 5 filter is in force.
    const FilterSettings chosen = dialog.settings();
    const QString other = QString::fromStdString(dir.file("other.txt"));
    questions.answerOpen(other);
    Click(dialog, 145);
    QCOMPARE(questions.openRequests.back().initialName, QString("*.*"));
    QVERIFY(questions.openRequests.back().filters.isEmpty());
    QCOMPARE(path, other);  // the application's list path until the program ends
    QCOMPARE(list->count(), 2);
    // A new list starts with nothing selected, and the filter in force stays until an entry is
    // chosen. The index remembered from the old list would point to an unrelated filter.
    QCOMPARE(list->currentIndex(), -1);
    QVERIFY(dialog.settings() == chosen);
    // Size code 4: the kernel keeps its values and is filtered as 5 x 5.
    list->setCurrentIndex(1);
    emit list->activated(1);
    QCOMPARE(dialog.settings().sizeCode, 4);
    // "Odd" replaces the offset, scale and size code, but the 5 x 5 values of the filter chosen
    // before remain.
    QCOMPARE(dialog.settings().kernel, chosen.kernel);
    QCOMPARE(dialog.settings().offset, 3);
    QCOMPARE(Control(dialog, 137)->text(), QString("36"));  // the grid keeps what it showed
    // Cancelled file dialog: nothing changes.
    questions.answerOpen(std::nullopt);
    Click(dialog, 145);
    QCOMPARE(list->count(), 2);
    QCOMPARE(path, other);
}

// "Filter File" with the real open dialog: its initial name "*.*" lists every file, those without
// an extension too, and the file chosen there with the mouse becomes the filter list.
void ProcessingDialogsTest::filterFileListsFilesWithoutAnExtension() {
    fixtures::TempDir dir;
    WriteText(dir.file("filter.dat"), testing::kFilterListText);
    WriteText(dir.file("sharpen"), "Sharp,1,0,9,0,0,0,0,1,0,0,0,0\n");
    QString path = QString::fromStdString(dir.file("filter.dat"));
    CFilterDlg dialog(FilterSettings(), &path);
    // Real mouse clicks and a real modal dialog follow, so the window has to be on screen first.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QStringList listed;
    // Must be set before the click on button 145. That click does not return until the file dialog
    // closes, and the timer fires inside the file dialog's own event loop.
    QTimer::singleShot(0, &dialog, [&] {
        auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!files) return;
        // "listView" and "buttonBox" are the object names inside Qt's own file dialog. A native
        // system dialog has no such children, and the pointers would be null.
        auto* view = files->findChild<QListView*>(QStringLiteral("listView"));
        auto* buttons = files->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        auto count = [&] { return view ? view->model()->rowCount(view->rootIndex()) : 0; };
        // The file model reads the folder in the background, so rows arrive after the dialog
        // opens. If the wait runs out, the listing stays short and the checks after the click fail
        // with it.
        QTest::qWaitFor([&] { return count() >= 2; });
        for (int row = 0; row < count(); ++row)
            listed << view->model()->index(row, 0, view->rootIndex()).data().toString();
        const int chosen = static_cast<int>(listed.indexOf(QStringLiteral("sharpen")));
        if (chosen >= 0 && buttons) {
            const QModelIndex item = view->model()->index(chosen, 0, view->rootIndex());
            // An item scrolled out of sight has a rectangle outside the viewport, where a click
            // would miss it.
            view->scrollTo(item);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
            QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
        }
        // Closes the file dialog if nothing could be chosen. Left open, it would keep the click on
        // button 145 from returning and hang the test.
        if (files->isVisible()) files->reject();
    });
    QTest::mouseClick(Control<QPushButton>(dialog, 145), Qt::LeftButton);
    // Checked here and not in the lambda, since a failing QVERIFY returns only from the function
    // it stands in.
    QVERIFY2(listed.contains(QStringLiteral("sharpen")), qPrintable(listed.join(',')));
    QVERIFY(listed.contains(QStringLiteral("filter.dat")));
    QCOMPARE(QFileInfo(path).fileName(), QString("sharpen"));
    auto* list = Control<QComboBox>(dialog, 142);
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->itemText(0), QString("Sharp"));
}

void ProcessingDialogsTest::filterValueDialogs() {
    ScriptedQuestions questions;
    QString noList;
    FilterSettings fiveByFive;
    fiveByFive.sizeCode = 25;
    // Numbers the cells 1 to 25 row by row. The centre 3 x 3 then runs from 7 at [1][1] to 19 at
    // [3][3], the two corners the script reads back.
    for (int i = 0; i < 25; ++i) fiveByFive.kernel[i / 5][i % 5] = i + 1;
    CFilterDlg dialog(fiveByFive, &noList);
    // "3X3Filter" on a 5 x 5 kernel shows its centre; OK writes rows 0..2, columns 0..2.
    QStringList shown;
    questions.answerDialog("106", [&](QDialog& values) {
        shown << values.windowTitle() << Control(values, 121)->text() << Control(values, 113)->text();
        // Row by row, so cell i receives -i: edit 123 gets -4 for kernel [1][1] and edit 113 gets
        // -8 for kernel [2][2].
        const int ids[] = {121, 122, 114, 108, 123, 124, 125, 126, 113};
        for (int i = 0; i < 9; ++i) Control(values, ids[i])->setText(QString::number(-i));
        Control(values, 144)->setText("11");
        Control(values, 1018)->setText("-2");
        return Click(values, 1) ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    Click(dialog, 138);
    QCOMPARE(shown, (QStringList{"Filtering Value", "7", "19"}));
    QCOMPARE(dialog.settings().sizeCode, 9);
    QCOMPARE(dialog.settings().kernel[0][0], 0);
    QCOMPARE(dialog.settings().kernel[2][2], -8);
    // The 3 x 3 is written into the top left of the stored array, and the rest of the array is not
    // cleared.
    QCOMPARE(dialog.settings().kernel[4][4], 25);  // outside the 3 x 3: kept
    QCOMPARE(dialog.settings().offset, 11);
    QCOMPARE(dialog.settings().scale, -2);
    QCOMPARE(Control(dialog, 137)->text(), QString("-4"));  // grid centre = kernel [1][1]
    QCOMPARE(Control(dialog, 130)->text(), QString("0"));
    // "5X5Filter" on a 3 x 3 kernel starts from the 5 x 5 identity; cancel keeps everything.
    QStringList identity;
    questions.answerDialog("108", [&](QDialog& values) {
        // The ids mean other cells than in the neighbouring dialogs: 113 is the centre here but
        // the bottom right in dialog 106, and 136 is the bottom right here but row 2, column 1 in
        // dialog 107.
        for (int id : {121, 113, 136}) identity << Control(values, id)->text();  // corner, centre, corner
        return int(QDialog::Rejected);
    });
    Click(dialog, 139);
    QCOMPARE(identity, (QStringList{"0", "1", "0"}));
    // The size code changes only when the value dialog is accepted, so after the cancel the kernel
    // is still a 3 x 3.
    QCOMPARE(dialog.settings().sizeCode, 9);
    questions.answerDialog("108", [&](QDialog& values) {
        // Only one corner is changed. The current kernel is still a 3 x 3, so the dialog starts
        // from the identity again, which is where the 1 at [2][2] comes from.
        Control(values, 136)->setText("5");
        return Click(values, 1) ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    Click(dialog, 139);
    QCOMPARE(dialog.settings().sizeCode, 25);
    QCOMPARE(dialog.settings().kernel[2][2], 1);
    QCOMPARE(dialog.settings().kernel[4][4], 5);
    // Dialog 107 shows kernel [4][4] in edit 124, while dialog 108 took it in edit 136.
    QCOMPARE(Control(dialog, 124)->text(), QString("5"));
    QVERIFY(questions.unexpected.isEmpty());
}

// A scale of 0 is a whole number but can't serve as a divisor, so it has a prompt of its own; the
// other rows share the integer prompt.
void ProcessingDialogsTest::filterValueDialogValidation_data() {
    QTest::addColumn<int>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("prompt");
    QTest::newRow("scale 0") << 1018 << "0" << "Scale には 0 以外の整数を入力してください。";
    QTest::newRow("scale blank") << 1018 << " " << "整数を入力してください。";
    QTest::newRow("offset real") << 144 << "2.5" << "整数を入力してください。";
    QTest::newRow("cell letters") << 124 << "x" << "整数を入力してください。";
    // This is 2 to the power 32. Cut down to 32 bits it would silently become 0, so it has to be
    // refused as text.
    QTest::newRow("cell beyond 32 bits") << 121 << "4294967296" << "整数を入力してください。";
}

void ProcessingDialogsTest::filterValueDialogValidation() {
    QFETCH(int, edit);
    QFETCH(QString, text);
    QFETCH(QString, prompt);
    ScriptedQuestions questions;
    CFilter3x3Dlg dialog;
    QCOMPARE(dialog.objectName(), QString("106"));
    Control(dialog, edit)->setText(text);
    QVERIFY(!Click(dialog, 1));
    QCOMPARE(questions.messages, QStringList{prompt});
    // -3 is valid in each of the edits tested, as negative scales, offsets and cells are allowed.
    // The same dialog must accept once the text is corrected.
    Control(dialog, edit)->setText("-3");
    QVERIFY(Click(dialog, 1));
}

// Checks the starting state and the OK result of an untouched dialog, then a second one with every
// choice changed, to show how controls map to settings.
void ProcessingDialogsTest::ratioInitialValuesAndChannels() {
    ScriptedQuestions questions;
    CRatioDlg dialog;
    QCOMPARE(dialog.objectName(), QString("110"));
    QCOMPARE(dialog.windowTitle(), QString("バンド間演算"));
    QVERIFY(Control<QRadioButton>(dialog, 152)->isChecked());
    QVERIFY(Control<QRadioButton>(dialog, 155)->isChecked());
    // The ids do not run in sequence: 152, 153 and 121 choose A, while 154, 155 and 122 choose B.
    const std::pair<int, const char*> radios[] = {{152, "Ｒ"}, {153, "Ｇ"}, {121, "Ｂ"},
                                                  {154, "Ｒ"}, {155, "Ｇ"}, {122, "Ｂ"}};
    for (auto [id, text] : radios) QCOMPARE(Control<QRadioButton>(dialog, id)->text(), QString::fromUtf8(text));
    auto* formula = Control<QComboBox>(dialog, 108);
    QCOMPARE(formula->count(), 14);
    QCOMPARE(formula->itemText(3), QString("(A-B)/(A+B)"));
    QCOMPARE(formula->itemText(13), QString("A/(val)"));
    QCOMPARE(formula->currentIndex(), 0);
    auto* display = Control<QComboBox>(dialog, 157);
    QStringList items;
    for (int i = 0; i < display->count(); ++i) items << display->itemText(i);
    QCOMPARE(items, (QStringList{"全プレーン", "Bプレーン", "Ｇプレーン", "Rプレーン", "Bプレーン＋結果",
                                 "Ｇプレーン＋結果", "Rプレーン＋結果"}));
    QCOMPARE(display->currentIndex(), 0);
    QCOMPARE(Control(dialog, 156)->text(), QString("0"));
    QVERIFY(Control(dialog, 156)->isEnabled());  // whatever the formula
    QVERIFY(Click(dialog, 1));
    // Channels are numbered in byte order, blue 0, green 1, red 2, which is the reverse of the
    // order on screen.
    QCOMPARE(dialog.settings().channelA, 2);  // "Ｒ" is the red byte
    QCOMPARE(dialog.settings().channelB, 1);
    QCOMPARE(dialog.settings().formula, 0);
    QCOMPARE(dialog.settings().val, 0.0f);

    CRatioDlg other;
    Control<QRadioButton>(other, 121)->setChecked(true);
    Control<QRadioButton>(other, 154)->setChecked(true);
    Control<QComboBox>(other, 108)->setCurrentIndex(12);
    Control<QComboBox>(other, 157)->setCurrentIndex(4);
    // Blanks around the number are accepted and ignored.
    Control(other, 156)->setText(" -2.5 ");
    QVERIFY(Click(other, 1));
    QCOMPARE(other.settings().channelA, 0);  // "Ｂ": the blue byte
    QCOMPARE(other.settings().channelB, 2);
    QCOMPARE(other.settings().formula, 12);
    QCOMPARE(other.settings().display, 4);
    QCOMPARE(other.settings().val, -2.5f);
}

// Chooses item `index` of a combo box as a user does with the mouse: click the combo to open its
// popup, then click the item in the popup's list.
void ChooseWithMouse(QComboBox* combo, int index) {
    QTest::mouseClick(combo, Qt::LeftButton);
    QAbstractItemView* popup = combo->view();
    // On a timeout this macro returns from the helper only, so the calling test goes on and its
    // own check of the index fails.
    QTRY_VERIFY(popup->isVisible());
    const QPoint item = popup->visualRect(combo->model()->index(index, 0)).center();
    // The popup ignores a release within the double-click time of its opening (the release of the
    // click that opened it); a user's later click takes the item.
    QTRY_VERIFY((QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, item), !popup->isVisible()));
}

// Val follows the formula however it is chosen: the popup list with the mouse, the arrow keys.
void ProcessingDialogsTest::ratioValEnablingAndValidation() {
    // Val takes part only in the later formulas: 10 and 13 must enable it, 3 and 9 must disable
    // it. The step between 9 and 10 is tried with the mouse and with the keys.
    ScriptedQuestions questions;
    CRatioDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* formula = Control<QComboBox>(dialog, 108);
    QLineEdit* val = Control(dialog, 156);
    QVERIFY(val->isEnabled());  // opens enabled whatever the formula
    // The first real choice; until then Val was enabled although formula 0 was selected.
    ChooseWithMouse(formula, 3);
    QCOMPARE(formula->currentIndex(), 3);
    QVERIFY(!val->isEnabled());
    QVERIFY(Control<QRadioButton>(dialog, 154)->isEnabled());  // B stays enabled
    ChooseWithMouse(formula, 10);  // "A-(val)"
    QCOMPARE(formula->currentIndex(), 10);
    QVERIFY(val->isEnabled());
    ChooseWithMouse(formula, 9);
    QVERIFY(!val->isEnabled());
    // The arrow keys start from formula 9, so one Down crosses the boundary to 10 and one Up goes
    // back.
    formula->setFocus();
    QTest::keyClick(formula, Qt::Key_Down);  // 10 "A-(val)"
    QCOMPARE(formula->currentIndex(), 10);
    QVERIFY(val->isEnabled());
    QTest::keyClick(formula, Qt::Key_Up);
    QVERIFY(!val->isEnabled());
    ChooseWithMouse(formula, 13);
    QVERIFY(val->isEnabled());
    // "1e999" is too large for a floating-point number, and "nan" is a text Qt converts without an
    // error; both must be refused just like letters or an empty edit.
    for (const char* bad : {"abc", "", "1e999", "nan"}) {
        // Emptied each time, so the check below proves exactly one prompt for each bad text.
        questions.messages.clear();
        val->setText(bad);
        QVERIFY(!Click(dialog, 1));
        QCOMPARE(questions.messages, QStringList{"数値を入力してください。"});
    }
    // Exponent notation is valid input, and the dialog that refused four times must now close with
    // OK.
    val->setText("1e-3");
    QVERIFY(Click(dialog, 1));
    QCOMPARE(dialog.settings().val, 1e-3f);
    QCOMPARE(dialog.settings().formula, 13);
}

// Builds main() around a QApplication, without which no widget can be created, and runs the slots
// of the class.
QTEST_MAIN(ProcessingDialogsTest)
#include "tst_processing_dialogs.moc"
