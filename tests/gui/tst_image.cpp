// The image documents and the image view: the tree's image command, the composite from the
// hand-off state, zoom, scroll, mouse position, undo and the bitmap save.
#include <filesystem>

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolBar>
#include <QSignalSpy>
#include <QTreeWidgetItemIterator>
#include <QtTest>

#include "core/catalogue/BandText.h"
#include "gui/catalogue/CVGroupView.h"
#include "core/hdf/H5Writer.h"
#include "fixtures/ChunkedFiles.h"
#include "fixtures/ImageFiles.h"
#include "gui/framework/ChildFrame.h"
#include "gui/framework/CommandIds.h"
#include "gui/framework/MainFrame.h"
#include "gui/image/CFColorDoc.h"
#include "gui/image/CImageDoc.h"
#include "gui/image/CImageView.h"
#include "core/image/CompositeReading.h"
#include "gui/shell/CPlivexApp.h"
#include "support/AppFixture.h"

using namespace kovis;
using namespace kovis::gui;
using kovis::testing::AppFixture;

namespace {

// Finds a dialog's control by its number, which is the child's object name as text. Without a type
// argument it looks for a QLineEdit, so Control(dialog, 1004) reads a text field. A missing
// control ends the whole test program through qFatal, which is why callers use the result without
// a null check.
template <typename T = QLineEdit>
T* Control(QWidget& dialog, int id) {
    T* control = dialog.findChild<T*>(QString::number(id));
    if (!control) qFatal("control %d missing", id);
    return control;
}

// The result is set to Rejected before the click, so a dialog whose OK button does not close it
// returns Rejected instead of an older result. click() runs the button's handlers before it
// returns, so the result can be read on the next line.
int PressOk(QDialog& dialog) {
    dialog.setResult(QDialog::Rejected);
    Control<QPushButton>(dialog, 1)->click();
    return dialog.result();
}

// Null when the active view is of another kind or there is none, so the tests use it both to get
// the picture and to show that no picture opened.
CImageView* ActiveImageView(AppFixture& fixture) {
    return dynamic_cast<CImageView*>(fixture.frame().activeView());
}

// Selects the tree item whose text begins with `name`.
bool SelectInTree(AppFixture& fixture, const QString& name) {
    // The tree must be the active view. Once a picture has opened in front of it, this returns
    // false until the tree is activated again.
    auto* tree = dynamic_cast<CVGroupView*>(fixture.frame().activeView());
    if (!tree) return false;
    // The walk stops at the first item in tree order that matches. The match is by prefix, so a
    // name that also begins an earlier item's text would select that one.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0).startsWith(name)) {
            tree->setCurrentItem(*it);
            return true;
        }
    return false;
}

// Opens /field (400 x 300 float) as a grey image through the hand-off state and command 104.
CImageView* OpenField(AppFixture& fixture) {
    // Each call writes the file into the fixture's own directory. The answer to dialog 136 has to
    // be in place before the command runs, because the dialog opens inside the command; events are
    // then settled before the active view is read.
    fixtures::WriteImageFile(fixture.dir().file("image.h5"));
    fixture.app().m_strFilePath = QString::fromStdString(fixture.dir().file("image.h5"));
    fixture.app().m_strObjectPath = "/field";
    fixture.questions().answerDialog("136", PressOk);
    if (!fixture.run(cmd::kOpenImage)) return nullptr;
    AppFixture::settle();
    return ActiveImageView(fixture);
}

// /plane: 2100 x 2100 float32, contiguous (a picture of more than 4 Mi pixels).
void WriteLargePlane(const std::string& file) {
    // 2100 x 2100 is 4,410,000 values, just above 4 Mi (4,194,304). The values run from 0 to 5003
    // in steps of 0.5, which float32 holds exactly, and neighbours lie far apart: indexes 0, 1 and
    // 2 give 0, 3959.5 and 2915.5. The product i * 7919 passes 32 bits near the end, so it relies
    // on a 64-bit size_t.
    std::vector<float> values(2100 * 2100);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>((i * 7919) % 10007) * 0.5f;
    hdf::H5Writer writer(file);
    writer.dataset("/plane", hdf::StoredType::Float32, {2100, 2100}, values);
}

// The core reading of the same choices, for comparison.
std::string CoreImage(const std::string& file, const std::string& path, ImageDisplay display, PlaneSelection* region = nullptr) {
    // Reads the file directly through the core functions, without document, view or dialog, so a
    // test can compare the viewer's picture with it byte for byte.
    hdf::HdfFile h5 = hdf::HdfFile::Open(file);
    ImageDataset dataset;
    InspectImageDataset(h5, path, dataset);
    SetDefaultRegion(dataset.plane);
    // Only the two strides and the scale are taken from the caller's region; the rest stays as
    // SetDefaultRegion left it. A test that needs another start or extent has to extend this
    // block.
    if (region) {
        dataset.plane.region.stridePixel = region->region.stridePixel;
        dataset.plane.region.strideLine = region->region.strideLine;
        dataset.plane.region.scale = region->region.scale;
    }
    // Comes after the strides and the scale are set, so that the counts belong to the region that
    // is read and not to the default one.
    ComputeCounts(dataset.plane);
    BandImage picture;
    ReadImage(h5, path, dataset, display, picture);
    // The same bytes that the bitmap save writes, so an equal result means equal size and equal
    // pixels.
    return picture.BmpBytes();
}

}  // namespace

// Every slot builds its own AppFixture, so windows, prepared answers and recorded messages do not
// pass from one test to the next. A new slot needs its declaration here, since Qt Test finds the
// tests through the private slots.
class ImageTest : public QObject {
    Q_OBJECT
private slots:
    void treeImageCommandOpensThePicture();
    void rainbowWithStrideAndScale();
    void refusalsLeaveNoWindow();
    void compositeFromTheHandOff();
    void compositeWithAMissingBandIsRefused();
    void zoomLimitsAndTexts();
    void zoomKeepsTheCentreAndSetsTheScrollRange();
    void mousePositionAtZoomTwo();
    void shiftWheelScrollsHorizontally();
    void undoTwiceShowsThePictureBeforeTheCommand();
    void bitmapSaveWritesThePicture();
    void saveButtonAndCtrlSWriteTheBitmap();
    void anotherWindowShowsTheSamePicture();
    void largePictureShowsAPreviewFirst();
    void aPictureRefusedAfterItsPreviewClosesItsWindow();
};

void ImageTest::treeImageCommandOpensThePicture() {
    AppFixture fixture;
    const std::string file = fixture.dir().file("image.h5");
    fixtures::WriteImageFile(file);
    QVERIFY(fixture.openFile(QString::fromStdString(file)));
    QVERIFY(SelectInTree(fixture, "field"));
    // Both flags start at the opposite of what is expected below, so the test also fails when the
    // dialog never opens and the answer never runs.
    bool minMax = false, noStretchOffered = true;
    QString width;
    // The dialog's first state is read before OK is pressed. The captures are by reference, which
    // holds because the dialog is answered while the command below runs.
    fixture.questions().answerDialog("136", [&](QDialog& dialog) {
        minMax = Control<QRadioButton>(dialog, 1009)->isChecked();
        noStretchOffered = Control<QRadioButton>(dialog, 1011)->isEnabled();
        width = Control(dialog, 1004)->text();
        return PressOk(dialog);
    });
    QVERIFY(fixture.run(cmd::kImage));
    AppFixture::settle();
    QVERIFY(minMax);
    QVERIFY(!noStretchOffered);  // a real dataset is always stretched
    QCOMPARE(width, QString("400"));
    CImageView* view = ActiveImageView(fixture);
    QVERIFY(view);
    QCOMPARE(view->m_image.width(), 400);
    QCOMPARE(view->m_image.height(), 300);
    QVERIFY(view->m_image.BmpBytes() == CoreImage(file, "/field", {{}, kStretchMinMax, false}));
    QCOMPARE(fixture.frame().paneText(1), QString("Zoom= x1"));
    // At zoom 1 the scroll range is exactly the picture's size; at zoom 2 it is one more than the
    // doubled size (see the zoom test).
    QCOMPARE(view->scrollRange(), (IntPoint{400, 300}));
    auto* doc = qobject_cast<CImageDoc*>(view->document());
    QVERIFY(doc);
    QCOMPARE(doc->m_plane.countPixel, 400u);
    QVERIFY(fixture.questions().unexpected.isEmpty());
}

void ImageTest::rainbowWithStrideAndScale() {
    AppFixture fixture;
    const std::string file = fixture.dir().file("image.h5");
    fixtures::WriteImageFile(file);
    fixture.app().m_strFilePath = QString::fromStdString(file);
    fixture.app().m_strObjectPath = "/001";
    fixture.questions().answerDialog("136", [](QDialog& dialog) {
        Control<QRadioButton>(dialog, 1007)->setChecked(true);  // rainbow
        // The three fields set to 2 here stand against stridePixel, strideLine and scale in the
        // region given to CoreImage below; the two sets must be changed together.
        Control(dialog, 1002)->setText("2");
        Control(dialog, 1003)->setText("2");
        Control(dialog, 1018)->setText("2");
        return PressOk(dialog);
    });
    QVERIFY(fixture.run(cmd::kOpenImage));
    AppFixture::settle();
    CImageView* view = ActiveImageView(fixture);
    QVERIFY(view);
    QCOMPARE(view->m_image.width(), 250);
    QCOMPARE(view->m_image.height(), 200);
    PlaneSelection region;
    // CoreImage copies just these three members, so the rest of this selection can stay unset.
    region.region.stridePixel = region.region.strideLine = region.region.scale = 2;
    QVERIFY(view->m_image.BmpBytes() == CoreImage(file, "/001", {{ColourMapId::Rainbow}, kStretchMinMax, false}, &region));
}

void ImageTest::refusalsLeaveNoWindow() {
    AppFixture fixture;
    const std::string file = fixture.dir().file("image.h5");
    fixtures::WriteImageFile(file);
    fixture.app().m_strFilePath = QString::fromStdString(file);
    // HDF5's refusal says below the message what failed, as kovis prints it.
    const QString missing = "HDFファイルオープンエラー\n\n" + QString::fromStdString(file) +
                            ": /missing: cannot open the dataset (object 'missing' doesn't exist)";
    // Both pairs deduce to a const char* and a QString, although the literals differ in length;
    // the braced list needs one common type.
    for (auto [path, message] : {std::pair{"/i64", QString("イメージデータとして対応していない型です[符号付き8バイト整数]")},
                                 std::pair{"/missing", missing}}) {
        // Messages pile up in the fixture, so they are cleared in each round. The comparison with
        // a one-element list then shows that the refusal was reported once and with nothing else.
        fixture.questions().messages.clear();
        fixture.app().m_strObjectPath = path;
        fixture.run(cmd::kOpenImage);
        AppFixture::settle();
        QCOMPARE(fixture.questions().messages, QStringList{message});
        QVERIFY(fixture.frame().childFrames().empty());
    }
    // Cancelling the region dialog abandons the document too.
    fixture.app().m_strObjectPath = "/field";
    // Returns Rejected without pressing a button, which is what the command sees when the user
    // cancels.
    fixture.questions().answerDialog("136", [](QDialog&) { return int(QDialog::Rejected); });
    fixture.run(cmd::kOpenImage);
    AppFixture::settle();
    QVERIFY(fixture.frame().childFrames().empty());
    // A 1-D dataset is not refused: it opens as a line plot, with no image window.
    fixture.questions().messages.clear();
    fixture.app().m_strObjectPath = "/line";
    fixture.run(cmd::kOpenImage);
    AppFixture::settle();
    QCOMPARE(fixture.questions().messages, QStringList());
    // One window and no image view together show that the line plot opened in place of a picture.
    QCOMPARE(fixture.frame().childFrames().size(), std::size_t{1});
    QVERIFY(!ActiveImageView(fixture));
}

void ImageTest::compositeFromTheHandOff() {
    AppFixture fixture;
    const std::string file = fixture.dir().file("image.h5");
    fixtures::WriteImageFile(file);
    QVERIFY(fixture.openFile(QString::fromStdString(file)));
    CPlivexApp& app = fixture.app();
    auto catalogue = app.catalogue();
    QVERIFY(catalogue);
    // The position in this array is the colour: slot 0 is red, 1 green and 2 blue, as the window
    // title and the pixel bytes below confirm.
    const std::array<std::string, 3> texts{"/001", "/002", "/003"};
    for (std::size_t s = 0; s < 3; ++s) {
        // The hand-off consists of three parallel arrays: number, path and roles of each slot's
        // band. They are filled from the same text so that they agree on the band.
        app.m_nBandNo[s] = FindBandNumber(*catalogue, texts[s]);
        app.m_strBandPath[s] = texts[s];
        ParseBandRoles(texts[s], app.m_nBandRole[s]);
    }
    QString infoText, width;
    bool noStretch = false;
    fixture.questions().answerDialog("140", [&](QDialog& dialog) {
        noStretch = Control<QRadioButton>(dialog, 1011)->isChecked();
        width = Control(dialog, 1004)->text();
        // Read as a property of a plain QWidget, so the test does not depend on which text widget
        // class the dialog uses.
        infoText = dialog.findChild<QWidget*>("1008")->property("plainText").toString();
        return PressOk(dialog);
    });
    QVERIFY(fixture.run(cmd::kOpenComposite));
    AppFixture::settle();
    // Bands of different sizes bring a message but do not stop the command: the dialog still
    // opens, and the composite is made 990 pixels wide.
    QCOMPARE(fixture.questions().messages, QStringList{"異なるサイズのバンドがあります"});
    QVERIFY(noStretch);  // three unsigned bytes: "no stretch" preselected
    QCOMPARE(width, QString("990"));
    CImageView* view = ActiveImageView(fixture);
    QVERIFY(view);
    QVERIFY(qobject_cast<CFColorDoc*>(view->document()));
    QCOMPARE(view->frame()->windowTitle(),
             QString("Color Image : R:/001 G:/002 B:/003 (image.h5)"));
    QVERIFY(infoText.indexOf("[B]") < infoText.indexOf("[G]"));
    QVERIFY(infoText.indexOf("[G]") < infoText.indexOf("[R]"));
    QCOMPARE(view->m_image.width(), 990);
    const std::uint8_t* p = view->m_image.plane().line(3) + 3 * 8;
    QCOMPARE(int(p[0]), int(fixtures::BlueValue(3, 8)));
    QCOMPARE(int(p[1]), int(fixtures::GreenValue(3, 8)));
    QCOMPARE(int(p[2]), int(fixtures::RedValue(3, 8)));
}

void ImageTest::compositeWithAMissingBandIsRefused() {
    AppFixture fixture;
    const std::string file = fixture.dir().file("image.h5");
    fixtures::WriteImageFile(file);
    fixture.app().m_strFilePath = QString::fromStdString(file);
    // The -1 leaves the second slot without a band. The two other slots do not help: the command
    // reports the error before any dialog is shown.
    fixture.app().m_nBandNo = {1, -1, 2};
    fixture.run(cmd::kOpenComposite);
    AppFixture::settle();
    QCOMPARE(fixture.questions().messages, QStringList{"HDFファイルオープンエラー"});
    QVERIFY(fixture.questions().dialogsShown.isEmpty());
    QVERIFY(fixture.frame().childFrames().empty());
}

void ImageTest::zoomLimitsAndTexts() {
    AppFixture fixture;
    CImageView* view = OpenField(fixture);
    QVERIFY(view);
    QStringList texts;
    // Six steps reach x64 and the seventh stays there. The command still runs at the limit, so
    // run() returns true each time and the text repeats.
    for (int i = 0; i < 7; ++i) {
        QVERIFY(fixture.run(cmd::kZoomUp));
        texts << fixture.frame().paneText(1);
    }
    QCOMPARE(texts, (QStringList{"Zoom= x2", "Zoom= x4", "Zoom= x8", "Zoom= x16", "Zoom= x32", "Zoom= x64", "Zoom= x64"}));
    QCOMPARE(view->zoom(), 64.0f);
    // Six halvings bring 64 back to 1, so the next loop starts at x1. Four more reach 1/16 and the
    // fifth stays. The exact float comparisons work because each factor is a power of two.
    for (int i = 0; i < 6; ++i) fixture.run(cmd::kZoomDown);
    texts.clear();
    for (int i = 0; i < 5; ++i) {
        QVERIFY(fixture.run(cmd::kZoomDown));
        texts << fixture.frame().paneText(1);
    }
    QCOMPARE(texts, (QStringList{"Zoom= 1/2", "Zoom= 1/4", "Zoom= 1/8", "Zoom= 1/16", "Zoom= 1/16"}));
    QCOMPARE(view->zoom(), 1.0f / 16);
}

void ImageTest::zoomKeepsTheCentreAndSetsTheScrollRange() {
    AppFixture fixture;
    CImageView* view = OpenField(fixture);
    QVERIFY(view);
    // The window is made smaller than the 400 x 300 picture, so that there is something to scroll
    // already at zoom 1.
    view->frame()->resize(260, 200);
    AppFixture::settle();
    const int cw = view->viewport()->width(), ch = view->viewport()->height();
    view->horizontalScrollBar()->setValue(40);
    // The centre is taken in picture pixels, not in window pixels, so the values before and after
    // the zoom can be compared directly.
    const IntPoint centre = PictureCentre(view->scrollPosition(), cw, ch, 1.0f);
    fixture.run(cmd::kZoomUp);
    // Twice the size plus one: 2 * 400 + 1 = 801 and 2 * 300 + 1 = 601. The scroll bar's maximum
    // is that range less the viewport's width.
    QCOMPARE(view->scrollRange(), (IntPoint{801, 601}));
    QCOMPARE(view->horizontalScrollBar()->maximum(), 801 - cw);
    const IntPoint after = PictureCentre(view->scrollPosition(), cw, ch, 2.0f);
    // One picture pixel of difference is allowed for rounding. The vertical check also accepts a
    // view at the top edge, where it cannot scroll further up to keep the centre.
    QVERIFY(std::abs(after.x - centre.x) <= 1);
    QVERIFY(std::abs(after.y - centre.y) <= 1 || view->scrollPosition().y == 0);
}

void ImageTest::mousePositionAtZoomTwo() {
    AppFixture fixture;
    CImageView* view = OpenField(fixture);
    QVERIFY(view);
    view->frame()->resize(300, 240);
    AppFixture::settle();
    fixture.run(cmd::kZoomUp);
    view->horizontalScrollBar()->setValue(30);
    view->verticalScrollBar()->setValue(0);
    // The pointer at (10,20) with the view scrolled by (30,0) at zoom 2 is over picture pixel ((30
    // + 10) / 2, (0 + 20) / 2) = (20,10). sendEvent delivers the move before it returns, so the
    // pane can be read at once.
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 20), view->viewport()->mapToGlobal(QPointF(10, 20)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    QCOMPARE(fixture.frame().paneText(0), QString(" (20,10)"));
}

void ImageTest::shiftWheelScrollsHorizontally() {
    AppFixture fixture;
    CImageView* view = OpenField(fixture);
    QVERIFY(view);
    // With a viewport less than 200 wide, the 400-pixel picture leaves a scroll maximum above 200,
    // so the 170 expected below is not cut off by the limit.
    view->frame()->resize(200, 150);
    AppFixture::settle();
    QScrollBar* h = view->horizontalScrollBar();
    QScrollBar* v = view->verticalScrollBar();
    h->setValue(50);
    const QPointF at(20, 20);
    QWheelEvent shifted(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ShiftModifier,
                        Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &shifted);
    // The wheel's 120 units are added to the horizontal position: 50 + 120 = 170. The vertical bar
    // must not move as well.
    QCOMPARE(h->value(), 170);
    QCOMPARE(v->value(), 0);
    // Ctrl + wheel zooms instead of scrolling (tst_image_navigation).
    QWheelEvent plain(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &plain);
    QVERIFY(v->value() > 0);
    QCOMPARE(h->value(), 170);
}

void ImageTest::undoTwiceShowsThePictureBeforeTheCommand() {
    AppFixture fixture;
    CImageView* view = OpenField(fixture);
    QVERIFY(view);
    QVERIFY(!fixture.frame().commandState(cmd::kEditUndo).enabled);  // nothing to undo yet
    const std::string before = view->m_image.BmpBytes();
    // What a processing command does: snapshot, then write the picture and the ranges.
    view->SaveUndo();
    PixelPlane plane = view->m_image.plane();
    // Inverting changes every byte, since no whole number equals 255 minus itself. The picture
    // therefore differs from the first one whatever it holds.
    for (int r = 0; r < plane.height; ++r)
        for (int c = 0; c < 3 * plane.width; ++c) plane.line(r)[c] = static_cast<std::uint8_t>(255 - plane.line(r)[c]);
    StretchRanges applied;
    applied.inputUpper = {200, 200, 200};
    view->m_stretch.AfterStretch(applied);
    QVERIFY(view->m_image.BmpBytes() != before);
    AppFixture::settle();
    QVERIFY(fixture.frame().commandState(cmd::kEditUndo).enabled);
    // A second undo shows the same earlier picture again; it does not bring the inverted one back.
    // The stretch ranges are not part of the undo: current stays at the applied values both times.
    for (int i = 0; i < 2; ++i) {
        QVERIFY(fixture.run(cmd::kEditUndo));
        QVERIFY(view->m_image.BmpBytes() == before);
        QCOMPARE(view->m_stretch.current, applied);
    }
}

void ImageTest::bitmapSaveWritesThePicture() {
    AppFixture fixture;
    CImageView* view = OpenField(fixture);
    QVERIFY(view);
    const QString path = QString::fromStdString(fixture.dir().file("out.bmp"));
    fixture.questions().answerSave(path);
    QVERIFY(fixture.run(cmd::kSaveBmp));
    const gui::FileRequest& request = fixture.questions().saveRequests.back();
    // The bitmap filters first, as they always were; PNG and GeoTIFF are offered after them.
    QCOMPARE(request.filters.mid(0, 2), (QStringList{"Bitmap Files (*.bmp)", "All Files (*.*)"}));
    QCOMPARE(request.defaultSuffix, QString("bmp"));
    QCOMPARE(request.initialName, QString("field.bmp"));  // the dataset's name
    QVERIFY(fixtures::ReadFileBytes(path.toStdString()) == view->m_image.BmpBytes());
    // A file that cannot be written is reported; nothing is left behind.
    fixture.questions().answerSave(QString::fromStdString(fixture.dir().file("no/such/dir.bmp")));
    // The command itself still counts as run; the failed write shows only in the message. That
    // there is exactly one message also means the successful save before it reported nothing.
    QVERIFY(fixture.run(cmd::kSaveBmp));
    QCOMPARE(fixture.questions().messages.size(), 1);
    QVERIFY(fixture.questions().messages.front().contains("を保存できませんでした。"));
}

// In an image window the toolbar's "BMP保存" and Ctrl+S (57603) save the picture as a bitmap, as
// "BMPファイル保存..." does; they used to ask for a CSV name and write an empty file.
void ImageTest::saveButtonAndCtrlSWriteTheBitmap() {
    AppFixture fixture;
    CImageView* view = OpenField(fixture);
    QVERIFY(view);
    // Shortcuts such as Ctrl+S work only in an active window, so the frame is shown and activated,
    // and the test waits until the window system has done so.
    fixture.frame().show();
    fixture.frame().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&fixture.frame()));
    fixture.frame().updateCommandStates();
    // The test clicks the real toolbar button instead of calling run(), so the way from the button
    // to the command is covered too.
    QWidget* button = fixture.frame().toolBar()->widgetForAction(fixture.frame().action(cmd::kFileSave));
    QVERIFY(button && button->isEnabled());
    const QString byButton = QString::fromStdString(fixture.dir().file("button.bmp"));
    fixture.questions().answerSave(byButton);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(fixture.questions().saveRequests.size(), 1u);
    QCOMPARE(fixture.questions().saveRequests.back().filters.front(), QString("Bitmap Files (*.bmp)"));
    QVERIFY(fixtures::ReadFileBytes(byButton.toStdString()) == view->m_image.BmpBytes());

    const QString byKey = QString::fromStdString(fixture.dir().file("key.bmp"));
    fixture.questions().answerSave(byKey);
    // With the focus in the viewport, the key arrives where it does for a user working on the
    // picture. The count going from 1 to 2 shows that the key press asked for a name exactly once.
    view->viewport()->setFocus();
    QTest::keyClick(view->viewport(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(fixture.questions().saveRequests.size(), 2u);
    QVERIFY(fixtures::ReadFileBytes(byKey.toStdString()) == view->m_image.BmpBytes());
    QVERIFY(fixture.questions().messages.isEmpty());
    QVERIFY(fixture.questions().unexpected.isEmpty());
}

// "新しいｳｨﾝﾄﾞｳを開く" (57648) is offered in image windows too and shows the same picture again.
void ImageTest::anotherWindowShowsTheSamePicture() {
    AppFixture fixture;
    CImageView* view = OpenField(fixture);
    QVERIFY(view);
    // The action's enabled state is brought up to date here before it is read and triggered.
    fixture.frame().updateCommandStates();
    QVERIFY(fixture.frame().action(cmd::kWindowNew)->isEnabled());
    fixture.frame().action(cmd::kWindowNew)->trigger();
    AppFixture::settle();
    CImageView* second = ActiveImageView(fixture);
    QVERIFY(second && second != view);
    // Both views share one document, but each has its own m_image; the next check compares the
    // pixels of the two copies.
    QCOMPARE(second->document(), view->document());
    QVERIFY(second->m_image.BmpBytes() == view->m_image.BmpBytes());
    QCOMPARE(second->frame()->windowTitle(), view->frame()->windowTitle());
    QCOMPARE(fixture.frame().childFrames().size(), 2u);
}

// The main function made here needs only the class declaration, so the remaining slots can be
// defined below it.
QTEST_MAIN(ImageTest)
// A picture larger than the window (2100 x 2100 float32, contiguous) first shows its preview
// (every 2nd line and pixel) while saving and processing wait; the picture that replaces it is
// the one a read without preview gives. A chunked dataset of that size shows its lines as its
// chunk rows (512 lines) come in, then the same picture.
// Records, for each paint of a view showing a picture read in pieces, how many of its lines
// were drawn (lines not read yet are black).
class PartialPaints : public QObject {
public:
    // The filter sits on the viewport because a scroll area is painted there, not on the view
    // itself. The view is not owned and must outlive this object.
    explicit PartialPaints(CImageView* view) : m_view(view) { view->viewport()->installEventFilter(this); }
    std::vector<int> linesShown;

protected:
    // Runs before the view handles the paint, so it sees the preview that is about to be drawn. It
    // returns false in every case, so the paint goes on as usual.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Paint || !m_view->isReading() || m_view->preview().empty()) return false;
        const BandImage& partial = m_view->preview();
        // Counts from the top and stops at the first black line. This relies on the lines arriving
        // from top to bottom and on no line that has been read being wholly black.
        int lines = 0;
        while (lines < partial.height() && LineDrawn(partial, lines)) ++lines;
        // Repaints without new lines are dropped: paints that find 512, 512 and 1024 lines leave
        // 512, 1024. A paint of a preview still wholly black would add a 0.
        if (linesShown.empty() || linesShown.back() != lines) linesShown.push_back(lines);
        return false;
    }

private:
    static bool LineDrawn(const BandImage& picture, int line) {
        const std::uint8_t* pixel = picture.plane().line(line);
        for (int i = 0; i < 3 * picture.width(); ++i)
            if (pixel[i] != 0) return true;
        return false;
    }
    CImageView* m_view;
};

void ImageTest::largePictureShowsAPreviewFirst() {
    AppFixture fixture;
    const std::string file = fixture.dir().file("large.h5"), chunked = fixture.dir().file("chunked.h5");
    WriteLargePlane(file);
    fixtures::WriteDeflatePlane(chunked, 2100, 512, false);
    fixture.app().m_strFilePath = QString::fromStdString(file);
    fixture.app().m_strObjectPath = "/plane";
    fixture.questions().answerDialog("136", PressOk);
    QVERIFY(fixture.run(cmd::kOpenImage));
    // Looked up without settling events first: settling would run the event loop, and the read
    // that the checks below must come before could then take place.
    auto* view = fixture.frame().findChild<CImageView*>();
    QVERIFY(view);
    auto* doc = qobject_cast<CImageDoc*>(view->document());
    QVERIFY(doc);
    // The picture is read once the event loop runs: until then the window holds the preview.
    QVERIFY(doc->isReading());
    // Step 2 takes every second pixel and line, so 2100 becomes 1050 each way. The scroll range is
    // already that of the full picture, so it stays the same when the picture replaces the
    // preview.
    QCOMPARE(view->previewStep(), 2);
    QCOMPARE(view->preview().width(), 1050);
    QCOMPARE(view->preview().height(), 1050);
    QVERIFY(view->m_image.empty());
    QCOMPARE(view->scrollRange(), (IntPoint{2100, 2100}));
    fixture.frame().updateCommandStates();
    // Both commands are refused while m_image is empty; the median is run again after the read to
    // show that it comes back.
    QVERIFY(!fixture.run(cmd::kMedian));
    QVERIFY(!fixture.run(cmd::kSaveBmp));
    // The read waits for the event loop, which first runs inside wait(), so a spy connected here
    // cannot miss the signal.
    QSignalSpy read(doc, &CImageDoc::pictureRead);
    QVERIFY(read.wait(120000));
    QVERIFY(!doc->isReading());
    QVERIFY(!view->isReading());
    QVERIFY(view->preview().empty());
    QCOMPARE(view->scrollRange(), (IntPoint{2100, 2100}));
    QVERIFY(view->m_image.BmpBytes() == CoreImage(file, "/plane", {{}, kStretchMinMax, false}));
    fixture.frame().updateCommandStates();
    QVERIFY(fixture.run(cmd::kMedian));
    QVERIFY(fixture.questions().unexpected.isEmpty());
    QVERIFY(fixture.questions().messages.isEmpty());

    fixture.app().m_strFilePath = QString::fromStdString(chunked);
    fixture.questions().answerDialog("136", PressOk);
    QVERIFY(fixture.run(cmd::kOpenImage));
    // No settling here either, for the same reason: the chunked picture must still be unread, and
    // the paint recorder has to be installed before the first lines come in.
    CImageView* second = ActiveImageView(fixture);
    QVERIFY(second && second != view);
    QVERIFY(second->isReading());
    QVERIFY(second->preview().empty());  // nothing read yet
    PartialPaints paints(second);
    QSignalSpy chunkedRead(qobject_cast<CImageDoc*>(second->document()), &CImageDoc::pictureRead);
    QVERIFY(chunkedRead.wait(120000));
    // Four full chunk rows end at 512, 1024, 1536 and 2048; the fifth holds the last 52 lines and
    // ends at 2100. The exact list also requires a paint between every two chunk rows.
    QCOMPARE(paints.linesShown, (std::vector<int>{512, 1024, 1536, 2048, 2100}));
    QVERIFY(!second->isReading());
    QVERIFY(second->m_image.BmpBytes() == CoreImage(chunked, "/plane", {{}, kStretchMinMax, false}));
    // The window opened on the preview has the size of one opened on the picture.
    QCOMPARE(view->frame()->size(), second->frame()->size());
}

// The file goes away between the preview and the picture: the failure shows once the window has
// shown the preview, and the window goes.
void ImageTest::aPictureRefusedAfterItsPreviewClosesItsWindow() {
    AppFixture fixture;
    const std::string file = fixture.dir().file("large.h5");
    WriteLargePlane(file);
    fixture.app().m_strFilePath = QString::fromStdString(file);
    fixture.app().m_strObjectPath = "/plane";
    fixture.questions().answerDialog("136", PressOk);
    QVERIFY(fixture.run(cmd::kOpenImage));
    // The QPointer turns null when the view is destroyed, which is how the test notices that the
    // window has gone. A plain pointer would dangle.
    QPointer<CImageView> view = fixture.frame().findChild<CImageView*>();
    QVERIFY(view && view->isReading());
    // The preview has been read by now and the picture has not, so removing the file here makes
    // just the second read fail.
    QVERIFY(std::filesystem::remove(file));
    // Runs the event loop while it waits, and so lets the read start, fail and close the window.
    // The message is checked only after that.
    QTRY_VERIFY_WITH_TIMEOUT(view.isNull(), 60000);
    QCOMPARE(fixture.questions().messages.size(), 1);
    QVERIFY2(fixture.questions().messages[0].startsWith(QStringLiteral("HDFファイルオープンエラー")),
             qPrintable(fixture.questions().messages[0]));
}

#include "tst_image.moc"
