// The imager product window: opened from the tree's "KWQデータ表示", its caption and level, the
// latitude and longitude under the mouse, processing with undo and the bitmap save, and the
// granules that open nothing.
#include <QScrollBar>
#include <QtTest>

#include "core/geo/Geolocation.h"
#include "core/geo/PictureWriter.h"
#include "core/product/ImagerProduct.h"
#include "fixtures/ProductFiles.h"
#include "gui/framework/ChildFrame.h"
#include "gui/framework/CommandIds.h"
#include "gui/framework/MainFrame.h"
#include "gui/image/CFColorKOVISDoc.h"
#include "gui/image/CImageView.h"
#include "support/AppFixture.h"

using namespace kovis;
using namespace kovis::gui;
using kovis::testing::AppFixture;

namespace {

// File > Open on the granule, then "KWQデータ表示" on the tree; the product window or nothing.
CImageView* OpenProduct(AppFixture& fixture, const std::string& file) {
    // A file that won't open or a command that doesn't run gives null at once, so callers can test
    // the returned pointer for both failure and refusal.
    if (!fixture.openFile(QString::fromStdString(file))) return nullptr;
    if (!fixture.run(cmd::kImagerProduct)) return nullptr;
    AppFixture::settle();
    // After a refused granule the active view is still the tree, so the cast gives null. The
    // document is checked as well, because an image view over another kind of document does not
    // count as a product window.
    auto* view = dynamic_cast<CImageView*>(fixture.frame().activeView());
    return view && dynamic_cast<CFColorKOVISDoc*>(view->document()) ? view : nullptr;
}

// The mouse moved onto client point (x, y) of the picture window, through the window system.
QString StatusAt(AppFixture& fixture, CImageView* view, int x, int y) {
    // The event goes to the native top-level window, so the viewport point is first translated
    // into that window's coordinates.
    QWidget* top = view->window();
    QTest::mouseMove(top->windowHandle(), view->viewport()->mapTo(top, QPoint(x, y)));
    AppFixture::settle();
    // Pane 0 is read only after the pending events have run, because the status text is a result
    // of the mouse move.
    return fixture.frame().paneText(0);
}

// Reads the granule through core alone, with no window, and gives the BMP bytes that the window
// and its saved file are compared with.
std::string CorePicture(const std::string& file) {
    ImagerProduct product;
    BandImage picture;
    ReadImagerProductFile(file, product, picture);
    return picture.BmpBytes();
}

}  // namespace

// Qt Test runs each private slot as a test. Every slot builds its own AppFixture, so windows,
// recorded messages and files do not carry over from one to the next.
class ProductTest : public QObject {
    Q_OBJECT
private slots:
    void treeCommandOpensTheL1BWindow();
    void statusFollowsTheMouseAtEveryZoom();
    void l1bPlusWindow();
    void processingAndUndoKeepTheGeolocation();
    void refusedGranulesOpenNoWindow();
};

void ProductTest::treeCommandOpensTheL1BWindow() {
    AppFixture fixture;
    const std::string file = fixture.dir().file("l1b.h5");
    fixtures::WriteGranule(file, fixtures::MakeL1BGranule(40, 30));
    CImageView* view = OpenProduct(fixture, file);
    // QVERIFY leaves the slot when it fails, so the lines below can use the pointer without a
    // further check.
    QVERIFY(view);
    QCOMPARE(view->m_productKind, kProductL1B);
    QCOMPARE(view->frame()->windowTitle(), QString::fromStdString("Color Image : (" + file + ")"));
    QCOMPARE(fixture.frame().paneText(1), QString("Zoom= x1"));
    QVERIFY(view->m_image.BmpBytes() == CorePicture(file));
    // The bitmap save writes what `kovis product` writes: core's picture.
    const QString out = QString::fromStdString(fixture.dir().file("product.bmp"));
    // The answer is queued before the command runs, since the save asks for its file name while
    // the command is executing.
    fixture.questions().answerSave(out);
    QVERIFY(fixture.run(cmd::kSaveBmp));
    QVERIFY(fixtures::ReadFileBytes(out.toStdString()) == CorePicture(file));
    // The GeoTIFF save places the picture by the product's grids, as core places it.
    const QString tif = QString::fromStdString(fixture.dir().file("product.tif"));
    fixture.questions().answerSave(tif);
    // The same command as for the bitmap; only the extension of the answered name differs.
    QVERIFY(fixture.run(cmd::kSaveBmp));
    ImagerProduct product;
    BandImage picture;
    ReadImagerProductFile(file, product, picture);
    const std::string expected = fixture.dir().file("expected.tif");
    // The expected file is built from a fresh read of the granule, independent of the window, and
    // then compared byte for byte.
    QVERIFY(SaveGeoTiff(std::as_const(picture).plane(), PictureGeolocation::OfProduct(product).reference(), expected));
    QVERIFY(fixtures::ReadFileBytes(tif.toStdString()) == fixtures::ReadFileBytes(expected));
    QVERIFY(fixture.questions().messages.isEmpty());
}

void ProductTest::statusFollowsTheMouseAtEveryZoom() {
    AppFixture fixture;
    const std::string file = fixture.dir().file("l1b.h5");
    fixtures::L1BGranule granule = fixtures::MakeL1BGranule(40, 30);
    // Grids are stored row by row, so column 12 of row 5 in a picture 40 wide is index 12 + 5 * 40
    // = 212. The next pixel gets different values, so an error of one column shows. The values are
    // exact in float and print without rounding.
    granule.latitude[12 + 5 * 40] = 35.5f;
    granule.longitude[12 + 5 * 40] = 139.25f;
    granule.latitude[13 + 5 * 40] = -8.25f;
    granule.longitude[13 + 5 * 40] = 100.5f;
    fixtures::WriteGranule(file, granule);
    CImageView* view = OpenProduct(fixture, file);
    QVERIFY(view);
    // Leaves room to the right of the picture even at zoom 2, so that client x = 100 is still
    // inside the viewport.
    view->frame()->resize(300, 240);
    AppFixture::settle();
    QCOMPARE(StatusAt(fixture, view, 12, 5), QString("Lat=35.500000,Lon=139.250000 (12,5)"));
    QCOMPARE(StatusAt(fixture, view, 13, 5), QString("Lat=-8.250000,Lon=100.500000 (13,5)"));
    QVERIFY(fixture.run(cmd::kZoomUp));
    // At zoom 2 the client point is halved and rounded down: 25 / 2 = 12 and 11 / 2 = 5, the same
    // pixel as before.
    QCOMPARE(StatusAt(fixture, view, 25, 11), QString("Lat=35.500000,Lon=139.250000 (12,5)"));
    // Beyond the picture's right edge (80 device pixels wide at zoom 2).
    QCOMPARE(StatusAt(fixture, view, 100, 11), QString("Lat= - ,Lon= -  (50,5)"));
}

void ProductTest::l1bPlusWindow() {
    AppFixture fixture;
    const std::string file = fixture.dir().file("l1bplus.h5");
    fixtures::L1BPlusGranule granule = fixtures::MakeL1BPlusGranule(32, 20);
    // 32 columns over 2 degrees give a step of 0.0625, so column 16 lies at 139 + 16 * 0.0625 =
    // 140 exactly.
    granule.upperLeftLongitude = 139.0;
    granule.lowerRightLongitude = 141.0;
    fixtures::WriteGranule(file, granule);
    CImageView* view = OpenProduct(fixture, file);
    QVERIFY(view);
    QCOMPARE(view->m_productKind, kProductL1BPlus);
    QVERIFY(view->m_image.BmpBytes() == CorePicture(file));
    view->frame()->resize(300, 240);
    AppFixture::settle();
    const QString status = StatusAt(fixture, view, 16, 19);
    // The longitude is compared to all six decimals, the latitude only by its leading digits.
    QVERIFY2(status.startsWith("Lat=35.0") && status.endsWith(",Lon=140.000000 (16,19)"), qPrintable(status));
}

void ProductTest::processingAndUndoKeepTheGeolocation() {
    AppFixture fixture;
    const std::string file = fixture.dir().file("l1b.h5");
    fixtures::L1BGranule granule = fixtures::MakeL1BGranule(40, 30);
    granule.latitude[2 + 3 * 40] = 35.5f;
    fixtures::WriteGranule(file, granule);
    CImageView* view = OpenProduct(fixture, file);
    QVERIFY(view);
    view->frame()->resize(300, 240);
    AppFixture::settle();
    const std::string before = view->m_image.BmpBytes();
    QVERIFY(fixture.run(cmd::kMedian));
    // The filter has to change the picture, or the comparison after the undo would prove nothing.
    QVERIFY(view->m_image.BmpBytes() != before);
    QVERIFY(StatusAt(fixture, view, 2, 3).startsWith("Lat=35.500000,"));
    QVERIFY(fixture.run(cmd::kEditUndo));
    QVERIFY(view->m_image.BmpBytes() == before);
    QVERIFY(StatusAt(fixture, view, 2, 3).startsWith("Lat=35.500000,"));
    QCOMPARE(view->m_productKind, kProductL1B);
}

void ProductTest::refusedGranulesOpenNoWindow() {
    AppFixture fixture;
    // No product name: nothing opens, nothing is said.
    const std::string noName = fixture.dir().file("noname.h5");
    fixtures::L1BGranule granule = fixtures::MakeL1BGranule();
    granule.name.path.clear();
    fixtures::WriteGranule(noName, granule);
    QVERIFY(!OpenProduct(fixture, noName));
    // Checked before the next granules are opened, because child windows and messages add up
    // within one fixture.
    QCOMPARE(fixture.frame().childFrames().size(), std::size_t(1));  // the tree only
    QVERIFY(fixture.questions().messages.isEmpty());
    // A name with a trailing blank, and a geolocation grid smaller than the picture: 60468.
    const std::string blank = fixture.dir().file("blank.h5");
    granule = fixtures::MakeL1BGranule();
    // The text differs from the accepted name by its last character only, so the name must match
    // exactly.
    granule.name.text = "KWQ L1B data ";
    fixtures::WriteGranule(blank, granule);
    QVERIFY(!OpenProduct(fixture, blank));
    const std::string small = fixture.dir().file("small.h5");
    granule = fixtures::MakeL1BGranule();
    // One row short: the latitude grid then holds fewer values than the picture has pixels.
    granule.gridRows = granule.height - 1;
    fixtures::WriteGranule(small, granule);
    QVERIFY(!OpenProduct(fixture, small));
    // Each message says below it what is wrong, as kovis product prints it.
    QCOMPARE(fixture.questions().messages,
             (QStringList{QString::fromStdString("HDFファイルオープンエラー\n\n" + blank +
                                                 ": /Global/metadata/ProductName: the product name is neither "
                                                 "\"KWQ L1B data\" nor \"KWQ L1B+ data\""),
                          QString::fromStdString("HDFファイルオープンエラー\n\n" + small +
                                                 ": /Data/geolocation/latitude: fewer values than the picture has "
                                                 "pixels")}));
    // Each refused granule still leaves its tree window open.
    QCOMPARE(fixture.frame().childFrames().size(), std::size_t(3));  // three trees, no picture
}

QTEST_MAIN(ProductTest)
#include "tst_product.moc"
