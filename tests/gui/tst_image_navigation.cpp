// Finding one's way in a picture: the data value under the mouse in its own status pane, zoom
// by Ctrl+wheel around the mouse and by Ctrl++ / Ctrl+- / Ctrl+0, panning with the middle
// button, and new image and table windows sized to what they show.
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QMdiArea>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include "core/catalogue/BandText.h"
#include "core/image/ZoomGeometry.h"
#include "core/values/NumberText.h"
#include "fixtures/ImageFiles.h"
#include "fixtures/NetcdfStyleFiles.h"
#include "gui/framework/ChildFrame.h"
#include "gui/framework/CommandIds.h"
#include "gui/framework/MainFrame.h"
#include "gui/image/CFColorDoc.h"
#include "gui/image/CImageView.h"
#include "gui/shell/CPlivexApp.h"
#include "gui/table/CSDataView.h"
#include "support/AppFixture.h"
#include "support/Screenshot.h"

using namespace kovis;
using namespace kovis::gui;
using kovis::testing::AppFixture;

namespace {

int PressOk(QDialog& dialog) {
    dialog.setResult(QDialog::Rejected);
    dialog.findChild<QPushButton*>("1")->click();
    return dialog.result();
}

// Opens dataset `path` of `file` as an image with dialog 136's defaults (or `scale`).
CImageView* OpenImage(AppFixture& fixture, const std::string& file, const std::string& path, int scale = 1) {
    fixture.app().m_strFilePath = QString::fromStdString(file);
    fixture.app().m_strObjectPath = path;
    fixture.questions().answerDialog("136", [scale](QDialog& dialog) {
        dialog.findChild<QLineEdit*>("1018")->setText(QString::number(scale));
        return PressOk(dialog);
    });
    if (!fixture.run(cmd::kOpenImage)) return nullptr;
    AppFixture::settle();
    return dynamic_cast<CImageView*>(fixture.frame().activeView());
}

void MoveMouse(CImageView* view, QPoint at, Qt::MouseButtons buttons = Qt::NoButton) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), view->viewport()->mapToGlobal(QPointF(at)), Qt::NoButton, buttons,
                     Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
}

void Wheel(CImageView* view, QPoint at, int delta, Qt::KeyboardModifiers modifiers) {
    QWheelEvent wheel(QPointF(at), view->viewport()->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
}

std::string GranuleFile(AppFixture& fixture) {
    const std::string file = fixture.dir().file("granule.h5");
    fixtures::WriteNetcdfStyleFile(file);
    return file;
}

}  // namespace

class ImageNavigationTest : public QObject {
    Q_OBJECT
private slots:
    void valuePaneFollowsTheMouse();
    void valuePaneWithScaleAndZoom();
    void compositeShowsThreeValues();
    void screenshotOfAGranule();
    void ctrlWheelZoomsAroundTheMouse();
    void keysZoomAndFit();
    void middleButtonPans();
    void imageWindowOpensAtThePicturesSize();
    void largePictureFillsTheFreeArea();
    void tableWindowOpensAtItsSize();
};

void ImageNavigationTest::valuePaneFollowsTheMouse() {
    AppFixture fixture;
    CImageView* view = OpenImage(fixture, GranuleFile(fixture), "/sst");
    QVERIFY(view);
    CMainFrame& frame = fixture.frame();
    MoveMouse(view, {2, 3});  // land: the fill value is no data
    QCOMPARE(frame.paneText(CMainFrame::kValuePane), QString("値=no data"));
    QCOMPARE(frame.paneText(0), QString(" (2,3)"));  // the position pane keeps its text
    MoveMouse(view, {20, 15});
    // Physical: stored x scale_factor 0.01f + add_offset 0, in its shortest text, with the units.
    const float physical = static_cast<float>(fixtures::SstValue(15, 20)) * 0.01f + 0.0f;
    QCOMPARE(frame.paneText(CMainFrame::kValuePane),
             QStringLiteral("値=%1 degree_C").arg(QString::fromStdString(values::ShortestText(physical))));
    MoveMouse(view, {59, 39});  // beyond valid_range
    QCOMPARE(frame.paneText(CMainFrame::kValuePane), QString("値=no data"));
    auto* doc = qobject_cast<CFColorDoc*>(view->document());
    QCOMPARE(doc->valueReads(), 1);  // one tile holds the whole 60 x 40 picture
    // Beyond the picture (the window is larger) and after the mouse leaves: no value.
    MoveMouse(view, {view->viewport()->width() - 1, 10});
    QCOMPARE(frame.paneText(CMainFrame::kValuePane), QString());
    MoveMouse(view, {1, 1});
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view, &leave);
    QCOMPARE(frame.paneText(CMainFrame::kValuePane), QString());
    // _Unsigned bytes show unsigned; reals in the table's "%8.3f".
    view = OpenImage(fixture, GranuleFile(fixture), "/counts");
    QVERIFY(view);
    MoveMouse(view, {50, 0});
    QCOMPARE(frame.paneText(CMainFrame::kValuePane), QString("値=200"));
    view = OpenImage(fixture, GranuleFile(fixture), "/chlor");
    QVERIFY(view);
    MoveMouse(view, {0, 0});
    QCOMPARE(frame.paneText(CMainFrame::kValuePane), QString("値=0.050 mg m-3"));
}

// For the README: a granule's temperatures with zero exclusion (land and fill left out of the
// stretch), zoomed by Ctrl+wheel, the value under the mouse in its pane.
void ImageNavigationTest::screenshotOfAGranule() {
    AppFixture fixture;
    fixture.frame().resize(900, 640);
    fixture.frame().show();
    const std::string file = GranuleFile(fixture);
    fixture.app().m_strFilePath = QString::fromStdString(file);
    fixture.app().m_strObjectPath = "/sst";
    fixture.questions().answerDialog("136", [](QDialog& dialog) {
        dialog.findChild<QRadioButton*>("1007")->setChecked(true);  // rainbow
        dialog.findChild<QCheckBox*>("1033")->setChecked(true);     // zero exclusion
        return PressOk(dialog);
    });
    QVERIFY(fixture.run(cmd::kOpenImage));
    AppFixture::settle();
    auto* view = dynamic_cast<CImageView*>(fixture.frame().activeView());
    QVERIFY(view);
    for (int i = 0; i < 3; ++i) Wheel(view, {0, 0}, 120, Qt::ControlModifier);
    fixture.frame().fitFrameToContent(view->frame());
    AppFixture::settle();
    MoveMouse(view, {200, 120});
    QVERIFY(fixture.frame().paneText(CMainFrame::kValuePane).startsWith("値="));
    QVERIFY(fixture.frame().paneText(CMainFrame::kValuePane).endsWith(" degree_C"));  // physical, with units
    testing::SaveScreenshot(fixture.frame(), "value-pane.png");
}

// At 1/2 scale and zoom 2 a window pixel still names the element the picture shows there.
void ImageNavigationTest::valuePaneWithScaleAndZoom() {
    AppFixture fixture;
    CImageView* view = OpenImage(fixture, GranuleFile(fixture), "/sst", 2);
    QVERIFY(view);
    QCOMPARE(view->m_image.width(), 30);
    fixture.run(cmd::kZoomUp);
    view->horizontalScrollBar()->setValue(0);
    view->verticalScrollBar()->setValue(0);
    MoveMouse(view, {41, 33});  // picture (20, 16): element (40, 32)
    QCOMPARE(fixture.frame().paneText(0), QString(" (20,16)"));
    const float physical = static_cast<float>(fixtures::SstValue(32, 40)) * 0.01f + 0.0f;
    QCOMPARE(fixture.frame().paneText(CMainFrame::kValuePane),
             QStringLiteral("値=%1 degree_C").arg(QString::fromStdString(values::ShortestText(physical))));
}

void ImageNavigationTest::compositeShowsThreeValues() {
    AppFixture fixture;
    const std::string file = fixture.dir().file("image.h5");
    fixtures::WriteImageFile(file);
    QVERIFY(fixture.openFile(QString::fromStdString(file)));
    CPlivexApp& app = fixture.app();
    const std::array<std::string, 3> texts{"/001", "/002", "/u16"};
    for (std::size_t s = 0; s < 3; ++s) {
        app.m_nBandNo[s] = FindBandNumber(*app.catalogue(), texts[s]);
        app.m_strBandPath[s] = texts[s];
        ParseBandRoles(texts[s], app.m_nBandRole[s]);
    }
    fixture.questions().answerDialog("140", PressOk);
    QVERIFY(fixture.run(cmd::kOpenComposite));
    AppFixture::settle();
    auto* view = dynamic_cast<CImageView*>(fixture.frame().activeView());
    QVERIFY(view);
    MoveMouse(view, {7, 5});
    QCOMPARE(fixture.frame().paneText(CMainFrame::kValuePane),
             QStringLiteral("R=%1 G=%2 B=%3").arg(fixtures::RedValue(5, 7)).arg(fixtures::GreenValue(5, 7)).arg(100 * 7));
}

// The picture point under the mouse stays under it while Ctrl+wheel zooms in and out; a notch
// is 120, and smaller deltas add up.
void ImageNavigationTest::ctrlWheelZoomsAroundTheMouse() {
    AppFixture fixture;
    const std::string file = fixture.dir().file("image.h5");
    fixtures::WriteImageFile(file);
    CImageView* view = OpenImage(fixture, file, "/field");
    QVERIFY(view);
    view->frame()->resize(300, 240);
    AppFixture::settle();
    const QPoint mouse(70, 50);
    view->horizontalScrollBar()->setValue(20);
    const IntPoint before = PicturePosition(view->scrollPosition(), {mouse.x(), mouse.y()}, view->zoom());
    Wheel(view, mouse, 120, Qt::ControlModifier);
    QCOMPARE(view->zoom(), 2.0f);
    QCOMPARE(fixture.frame().paneText(1), QString("Zoom= x2"));
    IntPoint after = PicturePosition(view->scrollPosition(), {mouse.x(), mouse.y()}, view->zoom());
    QVERIFY(std::abs(after.x - before.x) <= 1 && std::abs(after.y - before.y) <= 1);
    Wheel(view, mouse, 60, Qt::ControlModifier);
    QCOMPARE(view->zoom(), 2.0f);
    Wheel(view, mouse, 60, Qt::ControlModifier);
    QCOMPARE(view->zoom(), 4.0f);
    after = PicturePosition(view->scrollPosition(), {mouse.x(), mouse.y()}, view->zoom());
    QVERIFY(std::abs(after.x - before.x) <= 1 && std::abs(after.y - before.y) <= 1);
    Wheel(view, mouse, -240, Qt::ControlModifier);
    QCOMPARE(view->zoom(), 1.0f);
    after = PicturePosition(view->scrollPosition(), {mouse.x(), mouse.y()}, view->zoom());
    QVERIFY(std::abs(after.x - before.x) <= 1 && std::abs(after.y - before.y) <= 1);
    // The limits hold as for the toolbar.
    for (int i = 0; i < 10; ++i) Wheel(view, mouse, -120, Qt::ControlModifier);
    QCOMPARE(view->zoom(), 1.0f / 16.0f);
}

void ImageNavigationTest::keysZoomAndFit() {
    AppFixture fixture;
    const std::string file = fixture.dir().file("image.h5");
    fixtures::WriteImageFile(file);
    CImageView* view = OpenImage(fixture, file, "/field");  // 400 x 300
    QVERIFY(view);
    view->frame()->resize(260, 220);
    AppFixture::settle();
    QTest::keyClick(view, Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(view->zoom(), 2.0f);
    QTest::keyClick(view, Qt::Key_Equal, Qt::ControlModifier);  // the same key without Shift
    QCOMPARE(view->zoom(), 4.0f);
    QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(view->zoom(), 2.0f);
    QTest::keyClick(view, Qt::Key_0, Qt::ControlModifier);
    // The whole picture fits: 400 x 300 at 1/2 is 200 x 150.
    QCOMPARE(view->zoom(), 0.5f);
    QCOMPARE(fixture.frame().paneText(1), QString("Zoom= 1/2"));
    QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(view->verticalScrollBar()->maximum(), 0);
    QCOMPARE(FitZoom(400, 300, 199, 300), 0.25f);
    QCOMPARE(FitZoom(4, 3, 1000, 1000), 64.0f);
    QCOMPARE(FitZoom(100000, 10, 100, 100), 1.0f / 16.0f);
}

void ImageNavigationTest::middleButtonPans() {
    AppFixture fixture;
    const std::string file = fixture.dir().file("image.h5");
    fixtures::WriteImageFile(file);
    CImageView* view = OpenImage(fixture, file, "/field");
    QVERIFY(view);
    view->frame()->resize(200, 160);
    AppFixture::settle();
    view->horizontalScrollBar()->setValue(100);
    view->verticalScrollBar()->setValue(80);
    QTest::mousePress(view->viewport(), Qt::MiddleButton, {}, QPoint(100, 90));
    MoveMouse(view, {60, 70}, Qt::MiddleButton);
    QCOMPARE(view->scrollPosition(), (IntPoint{140, 100}));
    MoveMouse(view, {130, 95}, Qt::MiddleButton);
    QCOMPARE(view->scrollPosition(), (IntPoint{70, 75}));
    QTest::mouseRelease(view->viewport(), Qt::MiddleButton, {}, QPoint(130, 95));
    MoveMouse(view, {10, 10});
    QCOMPARE(view->scrollPosition(), (IntPoint{70, 75}));
}

void ImageNavigationTest::imageWindowOpensAtThePicturesSize() {
    AppFixture fixture;
    fixture.frame().resize(1000, 700);
    const std::string file = fixture.dir().file("image.h5");
    fixtures::WriteImageFile(file);
    CImageView* view = OpenImage(fixture, file, "/field");  // 400 x 300
    QVERIFY(view);
    QCOMPARE(view->viewport()->size(), QSize(401, 301));  // the scroll range: one past the picture
    QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
    const QRect area = fixture.frame().mdiArea()->viewport()->rect();
    QVERIFY(area.contains(view->frame()->geometry()));
}

void ImageNavigationTest::largePictureFillsTheFreeArea() {
    AppFixture fixture;
    fixture.frame().resize(800, 600);
    const std::string file = fixture.dir().file("image.h5");
    fixtures::WriteImageFile(file);
    CImageView* view = OpenImage(fixture, file, "/001");  // 1000 x 800
    QVERIFY(view);
    const QRect area = fixture.frame().mdiArea()->viewport()->rect();
    const QRect frame = view->frame()->geometry();
    QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1 in %2").arg(frame.width()).arg(area.width())));
    QCOMPARE(frame.size(), area.size());
}

void ImageNavigationTest::tableWindowOpensAtItsSize() {
    AppFixture fixture;
    fixture.frame().resize(1000, 700);
    fixture.app().m_strFilePath = QString::fromStdString(GranuleFile(fixture));
    fixture.app().m_strObjectPath = "/sst";
    fixture.questions().answerDialog("142", [](QDialog& dialog) {
        dialog.findChild<QLineEdit*>("1004")->setText("4");  // pixels
        dialog.findChild<QLineEdit*>("1005")->setText("3");  // lines
        return PressOk(dialog);
    });
    QVERIFY(fixture.run(cmd::kOpenTable));
    AppFixture::settle();
    auto* view = dynamic_cast<CSDataView*>(fixture.frame().activeView());
    QVERIFY(view);
    // The header and every cell are visible, and the window is no wider than that.
    const int wanted = view->headerWidth() + 4 * view->cellWidth();
    QVERIFY2(view->viewport()->width() >= wanted, qPrintable(QString::number(view->viewport()->width())));
    QVERIFY(view->viewport()->width() <= wanted + 2);
    // Every line is visible as well (the header line and three lines of cells).
    QVERIFY(view->viewport()->height() >= 4 * view->cellHeight());
}

QTEST_MAIN(ImageNavigationTest)
#include "tst_image_navigation.moc"
