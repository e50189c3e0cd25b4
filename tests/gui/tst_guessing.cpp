// Dialogs, saves and windows that guess right: the open dialog's first filter, save names from
// the dataset and slice, save disabled where there is nothing to save, the dimension dialog's
// preselection and memory, the Stretch dialog on a grey picture, the question before quitting
// with a processed picture and before closing its window, the keyboard back on the picture after a
// dialog, and where new windows open.
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QStyleOptionTitleBar>
#include <QSettings>
#include <QtTest>

#include "core/hdf/H5Writer.h"
#include "gui/browsing/AttributePanel.h"
#include "gui/catalogue/CVGroupView.h"
#include "gui/framework/ChildFrame.h"
#include "gui/framework/CommandIds.h"
#include "gui/framework/MainFrame.h"
#include "gui/image/CImageView.h"
#include "gui/processing/CStretchDlg.h"
#include "gui/shell/CPlivexApp.h"
#include "gui/table/CSDataView.h"
#include "support/AppFixture.h"
#include "support/Screenshot.h"

using namespace kovis;
using namespace kovis::gui;
using kovis::testing::AppFixture;

namespace {

std::string WriteCubeFile(const AppFixture& fixture) {
    const std::string path = fixture.dir().file("cube.h5");
    hdf::H5Writer w(path);
    std::vector<float> cube(3 * 40 * 50);
    for (std::size_t i = 0; i < cube.size(); ++i) cube[i] = static_cast<float>(i % 97);
    w.dataset("/Data/Radiance", hdf::StoredType::Float32, {3, 40, 50}, cube);
    w.dataset("/Data/Lat", hdf::StoredType::Float32, {100}, std::vector<float>(100, 1.0f));
    w.dataset("/Data/Fresh", hdf::StoredType::Int16, {2, 30, 20}, std::vector<std::int16_t>(1200, 5));
    return path;
}

// What the title bar's close button does. The button is not clicked with the mouse: under Xvfb
// the server's own pointer events reach the window between a synthesized move and press and
// reset the button's hover state, so a click is lost now and then.
void CloseLikeItsButton(QMdiSubWindow* window) {
    if (window->mdiArea()) window->mdiArea()->setActiveSubWindow(window);
    window->close();
}

int PressOk(QDialog& dialog) {
    dialog.findChild<QPushButton*>("1")->click();
    return dialog.result();
}

// Opens the image of /Data/Radiance through the tree's image command; `slice` is typed into the
// dimension dialog (after noting what it showed first in `shown`).
CImageView* OpenRadiance(AppFixture& fixture, const QString& slice, QStringList* shown = nullptr,
                         const QString& dataset = "Radiance") {
    fixture.questions().answerDialog("141", [=](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>("1027");
        auto* value = dialog.findChild<QLineEdit*>("1022");
        if (shown) {
            const QList<QListWidgetItem*> selected = list->selectedItems();
            *shown = QStringList{selected.isEmpty() ? QString() : selected.front()->text(), value->text()};
        }
        value->setText(slice);
        return PressOk(dialog);
    });
    fixture.questions().answerDialog("136", PressOk);
    auto* tree = dynamic_cast<CVGroupView*>(fixture.frame().activeView());
    if (!tree) return nullptr;
    tree->expandAll();
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0).startsWith(dataset + " ")) tree->setCurrentItem(*it);
    if (!fixture.run(cmd::kImage)) return nullptr;
    AppFixture::settle();
    return dynamic_cast<CImageView*>(fixture.frame().activeView());
}

}  // namespace

class GuessingTest : public QObject {
    Q_OBJECT
private slots:
    void openDialogStartsOnHdf5();
    void saveIsDisabledOnATree();
    void saveNamesComeFromTheDataset();
    void dimensionDialogPreselectsAndRemembers();
    void stretchOnAGreyPictureStartsOnAll();
    void quittingAsksAboutAProcessedPicture();
    void closingAProcessedPictureAsks_data();
    void closingAProcessedPictureAsks();
    void closingAsksOnlyAboutItsOwnPicture();
    void keyboardBackOnThePictureAfterADialog();
    void windowsOpenInTheFreeSpace();
    void tabbedWindowsSetting();
};

void GuessingTest::openDialogStartsOnHdf5() {
    AppFixture fixture;
    fixture.questions().answerOpen(std::nullopt);
    QVERIFY(fixture.run(cmd::kFileOpen));
    QCOMPARE(fixture.questions().openRequests.size(), std::size_t(1));
    const FileRequest& request = fixture.questions().openRequests.front();
    QCOMPARE(request.filters.front(), QString("HDF5 *.h5 *.he5 *.hdf5 *.hdf *.nc (*.h5 *.he5 *.hdf5 *.hdf *.nc)"));
    QCOMPARE(request.initialName, QString("*.h5"));
    // The filters of the original dialog all stay.
    QCOMPARE(request.filters.mid(1), (QStringList{"pr*.dat(HDFファイル) (pr*.dat)", "pg-PR*(HDFファイル) (pg-PR*)",
                                                  "*.tnx(Tarnixファイル) (*.tnx)", "All Files (*.*) (*)"}));
}

// Save with a file tree active wrote an empty file and renamed the window; now it is disabled.
void GuessingTest::saveIsDisabledOnATree() {
    AppFixture fixture;
    fixture.openFile(QString::fromStdString(WriteCubeFile(fixture)));
    fixture.frame().updateCommandStates();
    for (int command : {cmd::kFileSave, cmd::kFileSaveAs}) {
        QVERIFY(!fixture.frame().commandState(command).enabled);
        QVERIFY(!fixture.run(command));
    }
    QVERIFY(!fixture.frame().action(cmd::kFileSave)->isEnabled());
    QVERIFY(fixture.questions().saveRequests.empty());
}

void GuessingTest::saveNamesComeFromTheDataset() {
    AppFixture fixture;
    fixture.openFile(QString::fromStdString(WriteCubeFile(fixture)));
    CImageView* image = OpenRadiance(fixture, "1");
    QVERIFY(image);
    fixture.questions().answerSave(std::nullopt);
    QVERIFY(fixture.run(cmd::kSaveBmp));
    QCOMPARE(fixture.questions().saveRequests.back().initialName, QString("Radiance_1.bmp"));
    // The table of a list.
    fixture.frame().mdiArea()->setActiveSubWindow(fixture.frame().childFrames().front());
    auto* tree = dynamic_cast<CVGroupView*>(fixture.frame().activeView());
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0).startsWith("Lat")) tree->setCurrentItem(*it);
    fixture.questions().answerDialog("142", PressOk);
    QVERIFY(fixture.run(cmd::kTable));
    AppFixture::settle();
    QVERIFY(dynamic_cast<CSDataView*>(fixture.frame().activeView()));
    fixture.questions().answerSave(std::nullopt);
    QVERIFY(fixture.run(cmd::kFileSaveAs));
    QCOMPARE(fixture.questions().saveRequests.back().initialName, QString("Lat.csv"));
    QCOMPARE(fixture.questions().unexpected, QStringList());
}

// The plane of the last two dimensions is selected at first (OK at once shows it); the next
// time the same dataset opens, the dialog starts on the choice made.
void GuessingTest::dimensionDialogPreselectsAndRemembers() {
    AppFixture fixture;
    fixture.openFile(QString::fromStdString(WriteCubeFile(fixture)));
    QStringList first, second;
    QVERIFY(OpenRadiance(fixture, "1", &first, "Fresh"));
    QCOMPARE(first, (QStringList{"3 - 2 (20,30)", "0"}));
    fixture.frame().mdiArea()->setActiveSubWindow(fixture.frame().childFrames().front());
    QVERIFY(OpenRadiance(fixture, "0", &second, "Fresh"));
    QCOMPARE(second, (QStringList{"3 - 2 (20,30)", "1"}));
    QCOMPARE(fixture.questions().messages, QStringList());
}

void GuessingTest::stretchOnAGreyPictureStartsOnAll() {
    AppFixture fixture;
    BandImage grey, colour;
    QVERIFY(grey.Create(4, 3) && colour.Create(4, 3));
    for (int y = 0; y < 3; ++y) {
        std::uint8_t* g = grey.plane().line(y);
        std::uint8_t* c = colour.plane().line(y);
        for (int x = 0; x < 4; ++x) {
            g[3 * x] = g[3 * x + 1] = g[3 * x + 2] = static_cast<std::uint8_t>(10 * x + y);
            c[3 * x] = static_cast<std::uint8_t>(x);
            c[3 * x + 1] = static_cast<std::uint8_t>(2 * x);
            c[3 * x + 2] = static_cast<std::uint8_t>(y);
        }
    }
    CStretchDlg onGrey(std::as_const(grey).plane(), StretchRanges::Identity());
    CStretchDlg onColour(std::as_const(colour).plane(), StretchRanges::Identity());
    QCOMPARE(onGrey.channel(), kAllChannels);
    QCOMPARE(onColour.channel(), 0);
}

void GuessingTest::quittingAsksAboutAProcessedPicture() {
    AppFixture fixture;
    fixture.openFile(QString::fromStdString(WriteCubeFile(fixture)));
    CImageView* image = OpenRadiance(fixture, "0");
    QVERIFY(image);
    // Unprocessed: quitting asks nothing.
    QVERIFY(!image->hasUnsavedProcessing());
    QVERIFY(fixture.run(cmd::kMedian));
    QVERIFY(image->hasUnsavedProcessing());
    fixture.questions().answerMessage(QMessageBox::Cancel);
    QVERIFY(!fixture.frame().close());
    QCOMPARE(fixture.questions().messages.size(), 1);
    QVERIFY(fixture.questions().messages.front().endsWith("への変更を保存しますか?"));
    QCOMPARE(fixture.frame().childFrames().size(), std::size_t(2));
    // Yes saves the bitmap first; a cancelled save keeps the program running.
    fixture.questions().answerMessage(QMessageBox::Yes);
    fixture.questions().answerSave(std::nullopt);
    QVERIFY(!fixture.frame().close());
    const QString saved = QString::fromStdString(fixture.dir().file("out.bmp"));
    fixture.questions().answerMessage(QMessageBox::Yes);
    fixture.questions().answerSave(saved);
    QVERIFY(fixture.frame().close());
    QVERIFY(QFileInfo(saved).size() > 0);
    QCOMPARE(fixture.questions().unexpected, QStringList());
}

void GuessingTest::closingAProcessedPictureAsks_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("saveAs");  // the file name given when Yes asks for one; empty: cancelled
    QTest::addColumn<bool>("closes");
    QTest::newRow("Cancel keeps the window") << int(QMessageBox::Cancel) << QString() << false;
    QTest::newRow("No discards the picture") << int(QMessageBox::No) << QString() << true;
    QTest::newRow("Yes saves, then closes") << int(QMessageBox::Yes) << QString("saved.bmp") << true;
    QTest::newRow("Yes, save cancelled: kept") << int(QMessageBox::Yes) << QString() << false;
}

// Closing the window of a processed picture not saved asks as quitting does.
void GuessingTest::closingAProcessedPictureAsks() {
    QFETCH(int, answer);
    QFETCH(QString, saveAs);
    QFETCH(bool, closes);
    AppFixture fixture;
    fixture.frame().show();
    fixture.openFile(QString::fromStdString(WriteCubeFile(fixture)));
    CImageView* image = OpenRadiance(fixture, "0");
    QVERIFY(image);
    QPointer<CChildFrame> window = image->frame();
    const QString title = window->windowTitle();
    QVERIFY(fixture.run(cmd::kMedian));
    fixture.questions().answerMessage(QMessageBox::StandardButton(answer));
    const QString saved = saveAs.isEmpty() ? QString() : QString::fromStdString(fixture.dir().file(saveAs.toStdString()));
    if (answer == QMessageBox::Yes) fixture.questions().answerSave(saved.isEmpty() ? std::nullopt : std::optional(saved));
    CloseLikeItsButton(window);
    AppFixture::settle();
    QCOMPARE(fixture.questions().messages, QStringList{title + " への変更を保存しますか?"});
    QCOMPARE(window.isNull(), closes);
    if (!saved.isEmpty()) QVERIFY(QFileInfo(saved).size() > 0);
    if (!closes) QVERIFY(image->hasUnsavedProcessing());
    QCOMPARE(fixture.questions().unexpected, QStringList());
}

// Each window of a picture holds its own pixels: closing an unprocessed one asks nothing while the
// processed one stays; closing the document (File > 閉じる) or its last window asks about it.
void GuessingTest::closingAsksOnlyAboutItsOwnPicture() {
    AppFixture fixture;
    fixture.frame().show();
    fixture.openFile(QString::fromStdString(WriteCubeFile(fixture)));
    CImageView* first = OpenRadiance(fixture, "0");
    QVERIFY(first);
    QVERIFY(fixture.run(cmd::kWindowNew));
    AppFixture::settle();
    auto* second = dynamic_cast<CImageView*>(fixture.frame().activeView());
    QVERIFY(second && second != first && second->document() == first->document());
    QVERIFY(fixture.run(cmd::kMedian));
    QVERIFY(second->hasUnsavedProcessing() && !first->hasUnsavedProcessing());
    QPointer<CChildFrame> firstWindow = first->frame(), secondWindow = second->frame();
    const QString question = secondWindow->windowTitle() + " への変更を保存しますか?";

    fixture.questions().answerMessage(QMessageBox::Cancel);
    QVERIFY(fixture.run(cmd::kFileClose));
    AppFixture::settle();
    QCOMPARE(fixture.questions().messages, QStringList{question});
    QVERIFY(firstWindow && secondWindow);

    CloseLikeItsButton(firstWindow);
    QTRY_VERIFY(firstWindow.isNull());
    QCOMPARE(fixture.questions().messages.size(), 1);

    fixture.questions().answerMessage(QMessageBox::No);
    CloseLikeItsButton(secondWindow);
    QTRY_VERIFY(secondWindow.isNull());
    QCOMPARE(fixture.questions().messages, (QStringList{question, question}));
    QCOMPARE(fixture.frame().childFrames().size(), std::size_t(1));  // the tree
    QCOMPARE(fixture.questions().unexpected, QStringList());
}

// After the Stretch dialog closes, Ctrl+Z undoes it at once: the picture has the keyboard.
void GuessingTest::keyboardBackOnThePictureAfterADialog() {
    AppFixture fixture;
    fixture.frame().show();
    fixture.frame().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&fixture.frame()));
    fixture.openFile(QString::fromStdString(WriteCubeFile(fixture)));
    CImageView* image = OpenRadiance(fixture, "0");
    QVERIFY(image);
    const std::vector<std::uint8_t> before(image->m_image.bits(), image->m_image.bits() + image->m_image.imageSize());
    fixture.questions().answerDialog("103", [](QDialog& dialog) {
        dialog.findChild<QPushButton*>("213")->click();  // AUTO
        return PressOk(dialog);
    });
    QVERIFY(fixture.run(cmd::kStretch));
    AppFixture::settle();
    QVERIFY(image->hasFocus());
    QVERIFY(image->hasUnsavedProcessing());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    AppFixture::settle();
    const std::vector<std::uint8_t> after(image->m_image.bits(), image->m_image.bits() + image->m_image.imageSize());
    QVERIFY(after == before);
    QVERIFY(!image->hasUnsavedProcessing());
}

// The tree and attribute windows open wide enough for their captions; a picture then opens in
// the room beside the tree instead of over it.
void GuessingTest::windowsOpenInTheFreeSpace() {
    AppFixture fixture;
    fixture.frame().resize(1400, 900);
    fixture.frame().show();
    fixture.openFile(QString::fromStdString(WriteCubeFile(fixture)));
    CChildFrame* tree = fixture.frame().activeChildFrame();
    QVERIFY(tree);
    const QFontMetrics metrics(tree->font());
    QVERIFY(tree->width() >= metrics.horizontalAdvance(tree->windowTitle()));
    QVERIFY(tree->height() >= 300);
    QVERIFY(OpenRadiance(fixture, "0"));
    CChildFrame* picture = fixture.frame().activeChildFrame();
    QVERIFY(picture != tree);
    QVERIFY(!picture->geometry().intersects(tree->geometry()));
    QCOMPARE(picture->x(), tree->geometry().right() + 1);
    // For the README: the tree filtered, the panel on the picture's dataset.
    auto* treeView = dynamic_cast<CVGroupView*>(tree->widget());
    treeView->filterBox()->setText("rad");
    for (QTreeWidgetItemIterator it(treeView); *it; ++it)
        if ((*it)->text(0).startsWith("Radiance")) treeView->setCurrentItem(*it);
    fixture.frame().mdiArea()->setActiveSubWindow(tree);
    AttributePanel::Of(&fixture.frame())->showNow();
    fixture.frame().mdiArea()->setActiveSubWindow(picture);
    AppFixture::settle();
    testing::SaveScreenshot(fixture.frame(), "finding-your-way.png");
}

void GuessingTest::tabbedWindowsSetting() {
    AppFixture fixture;
    QAction* tabbed = fixture.frame().findChild<QAction*>("tabbedWindows");
    QVERIFY(tabbed && !tabbed->isChecked());
    tabbed->trigger();
    QCOMPARE(fixture.frame().mdiArea()->viewMode(), QMdiArea::TabbedView);
    fixture.openFile(QString::fromStdString(WriteCubeFile(fixture)));
    QVERIFY(fixture.frame().activeChildFrame());
    QVERIFY(QSettings().value("Settings/TabbedWindows").toBool());  // kept for the next start
    tabbed->trigger();
    QCOMPARE(fixture.frame().mdiArea()->viewMode(), QMdiArea::SubWindowView);
    QVERIFY(!QSettings().value("Settings/TabbedWindows").toBool());
}

QTEST_MAIN(GuessingTest)
#include "tst_guessing.moc"
