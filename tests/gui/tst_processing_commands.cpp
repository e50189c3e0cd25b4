// The screen processing commands of the image window (32791 Stretch, 32792 Filtering, 32801 the
// median, 32793 the band ratio): where they are enabled, that each gives the picture `kovis`
// writes for the same choices, undo after each, cancel, and the settings the window keeps.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "fixtures/ImageFiles.h"
#include "fixtures/TempDir.h"
#include "gui/framework/CommandIds.h"
#include "gui/framework/MainFrame.h"
#include "gui/image/CImageView.h"
#include "gui/shell/CPlivexApp.h"
#include "support/AppFixture.h"
#include "support/ProcessingPictures.h"

using namespace kovis;
using namespace kovis::gui;
using kovis::testing::AppFixture;

namespace {

using Script = std::function<int(QDialog&)>;
using Scripts = std::vector<std::pair<QString, Script>>;  // dialog name and its answer, in order

// The commands that enabledOnlyInImageWindows walks in each of its three states: no window, a tree
// window, an image window. A command added to this array gets the same checks without further
// code.
const int kProcessingCommands[] = {cmd::kStretch, cmd::kFiltering, cmd::kMedian, cmd::kBandRatio};

// The dialogs carry each control's number as its object name, so the number as text finds the
// widget, provided its class is T as well. A missing id or a widget of another class ends the
// whole test program through qFatal, so callers use the result without a null check.
template <typename T = QLineEdit>
T* Control(QWidget& dialog, int id) {
    T* control = dialog.findChild<T*>(QString::number(id));
    if (!control) qFatal("control %d missing", id);
    return control;
}

// Returns the dialog's result as it stands after the click. It is set to Rejected first, so a
// button that leaves the dialog open reports Rejected and not some earlier value. Scripts hand
// this number back as the dialog's answer.
int Click(QDialog& dialog, int id) {
    dialog.setResult(QDialog::Rejected);
    Control<QPushButton>(dialog, id)->click();
    return dialog.result();
}

// In Qt, setCurrentIndex emits currentIndexChanged but not activated, which is kept for a choice
// by the user. The explicit emit makes the selection count as such a choice for a dialog that
// listens to activated.
void Choose(QDialog& dialog, int comboId, int index) {
    auto* combo = Control<QComboBox>(dialog, comboId);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// An image window on /field, whose picture is then replaced by a structured colour picture.
CImageView* OpenPicture(AppFixture& fixture) {
    fixtures::WriteImageFile(fixture.dir().file("image.h5"));
    fixture.app().m_strFilePath = QString::fromStdString(fixture.dir().file("image.h5"));
    fixture.app().m_strObjectPath = "/field";
    // The answer for dialog 136 must be registered before the command below runs, because the
    // dialog opens inside that run.
    fixture.questions().answerDialog("136", [](QDialog& dialog) { return Click(dialog, 1); });
    if (!fixture.run(cmd::kOpenImage)) return nullptr;
    AppFixture::settle();
    // Null when the active window is not an image window, which is why callers check the returned
    // pointer before using it.
    auto* view = dynamic_cast<CImageView*>(fixture.frame().activeView());
    // The pixels are replaced directly and not by a command, so m_undoImage stays empty;
    // cancelChangesNothing depends on that.
    if (view) testing::MakeStructuredPicture(view->m_image);
    return view;
}

// The kovis binary of the same build: build/<preset>/src/cli/kovis beside build/<preset>/tests.
QString KovisPath() {
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../src/cli/kovis"));
}

// Runs kovis with `args`; the bytes of its output file, or a note of what failed.
std::string RunKovis(const QStringList& args, const std::string& output) {
    // A failure is returned as text in place of the file's bytes. It can't equal a picture, so the
    // caller's comparison fails and can print the note.
    if (!QFileInfo(KovisPath()).isExecutable()) return "kovis not built at " + KovisPath().toStdString();
    QProcess process;
    process.start(KovisPath(), args);
    // waitForFinished is also false when the process could not start or runs longer than 60
    // seconds.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return "kovis failed: " + process.readAllStandardError().toStdString();
    return fixtures::ReadFileBytes(output);
}

// Answers dialog 106 with a 3 x 3 kernel. The ids are not in numeric order: ids[i] is the cell at
// row i / 3, column i % 3, so "-4" at i = 4 goes into edit 123, the centre. Edit 144 takes the
// offset and 1018 the scale, the same numbers that the test row passes to kovis as --offset 100
// and --scale -3.
int TypeKernel(QDialog& d) {
    const QStringList values{"0", "1", "0", "1", "-4", "1", "0", "2", "0"};
    const int ids[] = {121, 122, 114, 108, 123, 124, 125, 126, 113};
    for (int i = 0; i < 9; ++i) Control(d, ids[i])->setText(values[i]);
    Control(d, 144)->setText("100");
    Control(d, 1018)->setText("-3");
    return Click(d, 1);
}

}  // namespace

// Lets a QVariant hold the scripts, which addColumn and QFETCH need to carry them from the data
// slot to the test. The macro specialises a global template, so it has to stand outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Scripts)

class ProcessingCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void enabledOnlyInImageWindows();
    // Qt Test calls a slot ending in _data before the test of the same name and runs that test
    // once for each row it adds.
    void eachCommandGivesWhatKovisWrites_data();
    void eachCommandGivesWhatKovisWrites();
    void cancelChangesNothing();
    void stretchRangesFollowUndo();
    void filterSettingsStayWithTheWindow();
    void filterFileOutlivesACancelledDialog();
    void ratioDefinedNowhereLeavesThePicture();
};

// Takes one application through the three states in turn, refreshing the command states before
// each look, since opening a window is what changes them.
void ProcessingCommandsTest::enabledOnlyInImageWindows() {
    AppFixture fixture;
    fixture.frame().updateCommandStates();
    for (int command : kProcessingCommands) QVERIFY(!fixture.frame().commandState(command).enabled);
    const std::string file = fixture.dir().file("image.h5");
    fixtures::WriteImageFile(file);
    QVERIFY(fixture.openFile(QString::fromStdString(file)));  // a tree window
    fixture.frame().updateCommandStates();
    for (int command : kProcessingCommands) {
        QVERIFY(!fixture.frame().commandState(command).enabled);
        // Being greyed out is not enough: running the command directly must be refused too.
        QVERIFY(!fixture.run(command));
    }
    QVERIFY(OpenPicture(fixture));
    fixture.frame().updateCommandStates();
    for (int command : kProcessingCommands) QVERIFY(fixture.frame().commandState(command).enabled);
}

// Each row states one set of choices twice, as scripts that operate the dialogs and as kovis
// arguments. The two halves have to be changed together, or the pictures differ.
void ProcessingCommandsTest::eachCommandGivesWhatKovisWrites_data() {
    QTest::addColumn<QString>("subcommand");
    QTest::addColumn<int>("command");
    QTest::addColumn<Scripts>("scripts");
    QTest::addColumn<QStringList>("cliArgs");
    QTest::addColumn<bool>("withList");

    QTest::newRow("stretch typed ranges")
        << "stretch" << cmd::kStretch << Scripts{{"103", Script([](QDialog& d) {
               Control(d, 113)->setText("70");  // blue
               Control(d, 114)->setText("130");
               Control(d, 115)->setText("10");
               Control(d, 116)->setText("240");
               // Switching to red stores blue's four edits and loads red's own. Red's output edits
               // are not touched afterwards, which is why its argument ends in 0,255.
               Click(d, 110);  // RED
               // Red gets an input lower bound above its upper one, 250 against 5, so the reversed
               // case is compared as well.
               Control(d, 113)->setText("250");
               Control(d, 114)->setText("5");
               return Click(d, 1);
           })}}
        << QStringList{"--range", "B:70,130,10,240", "--range", "R:250,5,0,255"} << false;
    QTest::newRow("stretch AUTO with Except0")
        << "stretch" << cmd::kStretch << Scripts{{"103", Script([](QDialog& d) {
               Control<QCheckBox>(d, 1057)->click();
               // AUTO closes the dialog with OK by itself, so no click on button 1 follows.
               return Click(d, 213);
           })}}
        << QStringList{"--auto", "--except0"} << false;
    QTest::newRow("stretch Equalize") << "stretch" << cmd::kStretch << Scripts{{"103", Script([](QDialog& d) { return Click(d, 119); })}}
                                      << QStringList{"--equalize"} << false;
    QTest::newRow("filter from the list")
        << "filter" << cmd::kFiltering << Scripts{{"107", Script([](QDialog& d) {
               // Both sides count the list from 0, so index 2 is the third filter here and in
               // --index.
               Choose(d, 142, 2);
               return Click(d, 1);
           })}}
        << QStringList{"--index", "2"} << true;
    QTest::newRow("filter typed 3x3") << "filter" << cmd::kFiltering << Scripts{{"107", Script([](QDialog& d) {
        // Dialog 106 opens while 107 is still up, so TypeKernel runs inside this click and the
        // click after it accepts 107 with the typed kernel.
        Click(d, 138);  // dialog 106: TypeKernel
        return Click(d, 1);
    })}, {"106", TypeKernel}} << QStringList{"--kernel", "0,1,0,1,-4,1,0,2,0", "--scale", "-3", "--offset", "100"}
                                      << false;
    // The median asks nothing, so this row has neither scripts nor arguments.
    QTest::newRow("median") << "median" << cmd::kMedian << Scripts{} << QStringList{} << false;
    QTest::newRow("ratio (A-B)/(A+B) into green plus result")
        << "ratio" << cmd::kBandRatio << Scripts{{"110", Script([](QDialog& d) {
               Control<QRadioButton>(d, 121)->setChecked(true);  // A = Ｂ
               Control<QRadioButton>(d, 154)->setChecked(true);  // B = Ｒ
               Control<QComboBox>(d, 108)->setCurrentIndex(3);
               Control<QComboBox>(d, 157)->setCurrentIndex(5);
               return Click(d, 1);
           })}}
        << QStringList{"--a", "B", "--b", "R", "--formula", "3", "--display", "5"} << false;
    // No channel or display argument is passed, so this row also compares the dialog's initial
    // choices with the defaults of kovis.
    QTest::newRow("ratio A+(val)") << "ratio" << cmd::kBandRatio << Scripts{{"110", Script([](QDialog& d) {
        Control<QComboBox>(d, 108)->setCurrentIndex(12);
        Control(d, 156)->setText("10");
        return Click(d, 1);
    })}} << QStringList{"--formula", "12", "--val", "10"} << false;
}

// Runs the command in the window and kovis on a saved copy of the same picture, then compares the
// two results byte for byte as BMP files.
void ProcessingCommandsTest::eachCommandGivesWhatKovisWrites() {
    QFETCH(QString, subcommand);
    QFETCH(int, command);
    QFETCH(Scripts, scripts);
    QFETCH(QStringList, cliArgs);
    QFETCH(bool, withList);
    AppFixture fixture;
    const std::string list = fixture.dir().file("filter.dat");
    fixtures::WriteFileBytes(list, testing::kFilterListText);
    // The list file is written for every row, but only rows with withList point the application,
    // and later kovis, at it.
    fixture.app().m_strFilterListPath = withList ? QString::fromStdString(list) : QString();
    CImageView* view = OpenPicture(fixture);
    QVERIFY(view);
    const std::string before = view->m_image.BmpBytes();
    const std::string in = fixture.dir().file("in.bmp"), out = fixture.dir().file("out.bmp");
    // Saved before the command runs, so that kovis starts from the unprocessed picture.
    QVERIFY(view->m_image.SaveBmp(in));

    for (const auto& [name, script] : scripts) fixture.questions().answerDialog(name, script);
    QVERIFY(fixture.run(command));
    AppFixture::settle();
    // An entry in messages would mean that a dialog had refused the typed values with a prompt.
    QVERIFY(fixture.questions().messages.isEmpty());
    QVERIFY(fixture.questions().unexpected.isEmpty());
    const std::string after = view->m_image.BmpBytes();
    // Without this check a row would also pass when both sides left the picture as it was.
    QVERIFY(after != before);

    QStringList args{subcommand, QString::fromStdString(in), QString::fromStdString(out)};
    args << cliArgs;
    if (withList) args << "--list" << QString::fromStdString(list);
    const std::string written = RunKovis(args, out);
    // Anything under 300 bytes is taken for a note from RunKovis and printed; longer content is
    // picture data, which would be unreadable in the log.
    QVERIFY2(after == written, written.size() < 300 ? written.c_str() : "the pictures differ");

    QVERIFY(fixture.frame().commandState(cmd::kEditUndo).enabled);
    QVERIFY(fixture.run(cmd::kEditUndo));
    QVERIFY(view->m_image.BmpBytes() == before);
}

// The median is not in the list because it has no dialog to cancel.
void ProcessingCommandsTest::cancelChangesNothing() {
    AppFixture fixture;
    CImageView* view = OpenPicture(fixture);
    QVERIFY(view);
    const std::string before = view->m_image.BmpBytes();
    const std::pair<int, const char*> dialogs[] = {
        {cmd::kStretch, "103"}, {cmd::kFiltering, "107"}, {cmd::kBandRatio, "110"}};
    for (auto [command, name] : dialogs) {
        fixture.questions().answerDialog(name, [](QDialog& d) {
            Click(d, 2);
            return d.result();
        });
        // A cancelled command still counts as run, so the result of run() does not tell whether
        // the user confirmed.
        QVERIFY(fixture.run(command));
        QVERIFY(view->m_image.BmpBytes() == before);
        // The undo snapshot may be taken only after OK. One taken before the dialog opened would
        // leave Undo enabled after a cancel.
        QVERIFY(view->m_undoImage.empty());
    }
    // The first entry comes from OpenPicture, which answers dialog 136 on the way to the image
    // window.
    QCOMPARE(fixture.questions().dialogsShown, (QStringList{"136", "103", "107", "110"}));
    fixture.frame().updateCommandStates();
    QVERIFY(!fixture.frame().commandState(cmd::kEditUndo).enabled);
    QVERIFY(view->m_filter == FilterSettings());
    QCOMPARE(view->m_stretch.current, StretchRanges::Identity());
}

// After a stretch the window's ranges are the identity, since the picture carries the stretch;
// Undo gives back the ranges the stretch was made with, and the next editor opens on them. The
// median's snapshot keeps the ranges as they are.
void ProcessingCommandsTest::stretchRangesFollowUndo() {
    AppFixture fixture;
    CImageView* view = OpenPicture(fixture);
    QVERIFY(view);
    const std::string original = view->m_image.BmpBytes();
    fixture.questions().answerDialog("103", [](QDialog& d) {
        Control(d, 113)->setText("60");
        Control(d, 114)->setText("150");
        return Click(d, 1);
    });
    QVERIFY(fixture.run(cmd::kStretch));
    QCOMPARE(view->m_stretch.current, StretchRanges::Identity());
    const std::string stretched = view->m_image.BmpBytes();
    QVERIFY(stretched != original);
    for (int i = 0; i < 2; ++i) {  // one level: a second Undo shows the same picture
        QVERIFY(fixture.run(cmd::kEditUndo));
        QVERIFY(view->m_image.BmpBytes() == original);
        // Index 0 is blue, the channel the editor opens on, so it holds the two values typed
        // above.
        QCOMPARE(view->m_stretch.current.inputLower[0], 60);
        QCOMPARE(view->m_stretch.current.inputUpper[0], 150);
    }
    QStringList opened;
    // The edits exist only while the dialog is open, so they are copied out inside the script. The
    // script then cancels, which leaves the picture and its undo state alone for the median below.
    fixture.questions().answerDialog("103", [&](QDialog& d) {
        opened << Control(d, 113)->text() << Control(d, 114)->text();
        return Click(d, 2);
    });
    QVERIFY(fixture.run(cmd::kStretch));
    QCOMPARE(opened, (QStringList{"60", "150"}));

    QVERIFY(fixture.run(cmd::kMedian));
    QVERIFY(view->m_image.BmpBytes() != original);
    QVERIFY(fixture.run(cmd::kEditUndo));
    QVERIFY(view->m_image.BmpBytes() == original);
    // Had the median's snapshot stored identity ranges, this would be 0 after the Undo.
    QCOMPARE(view->m_stretch.current.inputLower[0], 60);
}

void ProcessingCommandsTest::filterSettingsStayWithTheWindow() {
    AppFixture fixture;
    const std::string list = fixture.dir().file("filter.dat");
    fixtures::WriteFileBytes(list, testing::kFilterListText);
    fixture.app().m_strFilterListPath = QString::fromStdString(list);
    CImageView* view = OpenPicture(fixture);
    QVERIFY(view);
    fixture.questions().answerDialog("107", [](QDialog& d) {
        Choose(d, 142, 1);
        return Click(d, 1);
    });
    QVERIFY(fixture.run(cmd::kFiltering));
    QCOMPARE(view->m_filter.filterIndex, 1);
    // The offset came with filter 1 from the list file; the script typed no number.
    QCOMPARE(view->m_filter.offset, 128);
    // Reopening selects the remembered filter; the filter applies to the picture as it is now.
    int selected = -1;
    // Accepts the dialog without choosing anything, so the filter applied is the one the window
    // remembered.
    fixture.questions().answerDialog("107", [&](QDialog& d) {
        selected = Control<QComboBox>(d, 142)->currentIndex();
        return Click(d, 1);
    });
    const std::string once = view->m_image.BmpBytes();
    QVERIFY(fixture.run(cmd::kFiltering));
    QCOMPARE(selected, 1);
    QVERIFY(view->m_image.BmpBytes() != once);
    QVERIFY(fixture.run(cmd::kEditUndo));
    // Undo returns to the picture filtered once and not to the one first opened: the second run
    // replaced the snapshot of the first.
    QVERIFY(view->m_image.BmpBytes() == once);
}

void ProcessingCommandsTest::filterFileOutlivesACancelledDialog() {
    AppFixture fixture;
    const QString startList = fixture.app().m_strFilterListPath;
    QVERIFY(startList.endsWith("/filter.dat"));
    CImageView* view = OpenPicture(fixture);
    QVERIFY(view);
    const std::string other = fixture.dir().file("mine.flt");
    fixtures::WriteFileBytes(other, testing::kFilterListText);
    // Answers the file dialog that button 145 opens from inside the filtering dialog.
    fixture.questions().answerOpen(QString::fromStdString(other));
    fixture.questions().answerDialog("107", [](QDialog& d) {
        Click(d, 145);
        Click(d, 2);
        return d.result();
    });
    QVERIFY(fixture.run(cmd::kFiltering));
    // The list path belongs to the application and changes as soon as a file is chosen, so
    // cancelling the filtering dialog does not take it back.
    QCOMPARE(fixture.app().m_strFilterListPath, QString::fromStdString(other));
    int count = 0;
    fixture.questions().answerDialog("107", [&](QDialog& d) {
        count = Control<QComboBox>(d, 142)->count();
        return Click(d, 2);
    });
    QVERIFY(fixture.run(cmd::kFiltering));
    // The three entries are those of mine.flt, read again by a newly opened dialog.
    QCOMPARE(count, 3);
}

// "A/(val)" with Val 0 is defined nowhere: the picture stays as it was, and Undo still works.
void ProcessingCommandsTest::ratioDefinedNowhereLeavesThePicture() {
    AppFixture fixture;
    CImageView* view = OpenPicture(fixture);
    QVERIFY(view);
    const std::string before = view->m_image.BmpBytes();
    fixture.questions().answerDialog("110", [](QDialog& d) {
        // Only the formula is set; Val keeps its initial 0, which makes the divisor zero for every
        // pixel.
        Control<QComboBox>(d, 108)->setCurrentIndex(13);
        return Click(d, 1);
    });
    QVERIFY(fixture.run(cmd::kBandRatio));
    QVERIFY(view->m_image.BmpBytes() == before);
    QVERIFY(fixture.questions().messages.isEmpty());
    // Unlike after a cancel, Undo can be run here: OK counts as a processing step even when no
    // pixel changed.
    QVERIFY(fixture.run(cmd::kEditUndo));
    QVERIFY(view->m_image.BmpBytes() == before);
}

// Supplies main() with a QApplication, which widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ProcessingCommandsTest)
#include "tst_processing_commands.moc"
