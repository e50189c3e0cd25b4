// Colour maps in the viewer: chosen in the region dialog, changed from the picture's menu without
// reading again, a range typed in data units, the colour bar following the picture, PNG and
// GeoTIFF saves, the latitude and longitude of CF datasets under the mouse, and window titles.
#include <QCheckBox>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "core/hdf/H5Writer.h"
#include "core/image/ImageReading.h"
#include "fixtures/ImageFiles.h"
#include "gui/colour/ColourBarWidget.h"
#include "gui/framework/ChildFrame.h"
#include "gui/framework/CommandIds.h"
#include "gui/framework/MainFrame.h"
#include "gui/image/CImageDoc.h"
#include "gui/image/CImageView.h"
#include "gui/shell/CPlivexApp.h"
#include "support/AppFixture.h"
#include "support/Screenshot.h"

using namespace kovis;
using namespace kovis::gui;
using kovis::testing::AppFixture;

namespace {

// Looks a child up by its object name, which is the control number in decimal, and by its type, so
// a control of another class counts as missing. A failed lookup ends the run through qFatal, which
// lets callers use the pointer without a check.
template <typename T = QLineEdit>
T* Control(QWidget& dialog, int id) {
    T* control = dialog.findChild<T*>(QString::number(id));
    if (!control) qFatal("control %d missing", id);
    return control;
}

// Returns the dialog's result code as an int, the form a scripted dialog answer hands back.
// Rejected is set first, so a click that leaves the dialog open reads as Rejected.
int PressOk(QDialog& dialog) {
    dialog.setResult(QDialog::Rejected);
    Control<QPushButton>(dialog, 1)->click();
    return dialog.result();
}

// Turns on the colour map radio button before picking the map by its shown name. An unknown name
// gives index -1 from findText, which leaves the combo without a choice.
void ChooseMap(QDialog& dialog, const QString& name) {
    Control<QRadioButton>(dialog, 1250)->setChecked(true);
    auto* combo = Control<QComboBox>(dialog, 1251);
    combo->setCurrentIndex(combo->findText(name));
}

// Builds the expected picture without the viewer. The steps work on one dataset record in order:
// inspection fills it, the default region is set on its plane, the counts follow from that region,
// and the read uses them. The file has to be on disk when this is called.
std::string CoreImage(const std::string& file, const std::string& path, const ImageDisplay& display) {
    hdf::HdfFile h5 = hdf::HdfFile::Open(file);
    ImageDataset dataset;
    InspectImageDataset(h5, path, dataset);
    SetDefaultRegion(dataset.plane);
    ComputeCounts(dataset.plane);
    BandImage picture;
    ReadImage(h5, path, dataset, display, picture);
    return picture.BmpBytes();
}

// Gives null when the active view is not an image view, because the cast checks the real type.
CImageView* ActiveImageView(AppFixture& fixture) { return dynamic_cast<CImageView*>(fixture.frame().activeView()); }

// A CF granule: /sst (lat 30 x lon 40) with 1-D coordinate variables /lat and /lon.
void WriteCfFile(const std::string& path) {
    hdf::H5Writer writer(path);
    std::vector<double> lat(30), lon(40);
    for (int i = 0; i < 30; ++i) lat[static_cast<std::size_t>(i)] = 45.0 - 0.5 * i;
    for (int j = 0; j < 40; ++j) lon[static_cast<std::size_t>(j)] = 120.0 + 0.25 * j;
    std::vector<float> sst(30 * 40);
    // The index runs along the lines, so i % 40 is the pixel and i / 40 the line. Values grow
    // towards the last corner: 271.0 at the first, 271 + (39 + 29) * 0.4 = 298.2 at the last.
    for (std::size_t i = 0; i < sst.size(); ++i) sst[i] = 271.0f + static_cast<float>((i % 40) + (i / 40)) * 0.4f;
    writer.dataset("/lat", hdf::StoredType::Float64, {30}, lat);
    writer.dataset("/lon", hdf::StoredType::Float64, {40}, lon);
    writer.dataset("/sst", hdf::StoredType::Float32, {30, 40}, sst);
    // The CF conventions recognise latitude and longitude coordinates by these units, so the
    // strings have to stay as they are.
    writer.textAttribute("/lat", "units", "degrees_north");
    writer.textAttribute("/lon", "units", "degrees_east");
    writer.textAttribute("/sst", "units", "K");
}

}  // namespace

// Qt Test runs the private slots one after another. Every one builds its own AppFixture and writes
// its own data file, so no test relies on windows or files left by another.
class ColourTest : public QObject {
    Q_OBJECT
private slots:
    void chosenMapIsTheCorePictureAndNamesTheWindow();
    void mapChangesWithoutReadingAndUndoes();
    void rangeInDataUnitsReadsAgain();
    void pngAndGeoTiffSaves();
    void cfLatitudeAndLongitudeUnderTheMouse();
};

void ColourTest::chosenMapIsTheCorePictureAndNamesTheWindow() {
    AppFixture fixture;
    const std::string file = fixture.dir().file("image.h5");
    fixtures::WriteImageFile(file);
    fixture.app().m_strFilePath = QString::fromStdString(file);
    fixture.app().m_strObjectPath = "/field";
    // The answer is registered before the command runs, since the dialog opens while the command
    // is being carried out.
    fixture.questions().answerDialog("136", [](QDialog& dialog) {
        ChooseMap(dialog, "viridis");
        Control<QCheckBox>(dialog, 1252)->setChecked(true);
        return PressOk(dialog);
    });
    QVERIFY(fixture.run(cmd::kOpenImage));
    AppFixture::settle();
    CImageView* view = ActiveImageView(fixture);
    QVERIFY(view);
    const ColourMapChoice viridis{ColourMapId::Viridis, true};
    // Compares whole bitmaps byte for byte, so a difference in size or in a single pixel fails the
    // test.
    QVERIFY(view->m_image.BmpBytes() == CoreImage(file, "/field", {viridis, kStretchMinMax, false}));
    QCOMPARE(view->frame()->windowTitle(), QString("image.h5 : /field (viridis (reversed))"));
    QVERIFY(view->colourBarWidget());
    QVERIFY(view->colourBarWidget()->isVisible());
    // The bar has to start with the first colour of the reversed map, not of the plain one.
    QVERIFY(view->colourBar()->colours[0] == ColourMap(viridis)[0]);
    // Today's grey picture keeps its window as it was: no bar unless asked for.
    fixture.app().m_strObjectPath = "/field";
    fixture.questions().answerDialog("136", PressOk);
    QVERIFY(fixture.run(cmd::kOpenImage));
    AppFixture::settle();
    CImageView* grey = ActiveImageView(fixture);
    // A second opening has to make a new view; otherwise the checks below would look at the
    // viridis window again.
    QVERIFY(grey != view);
    QVERIFY(!grey->colourBarWidget());
    QCOMPARE(grey->frame()->windowTitle(), QString("image.h5 : /field (grey)"));
    QVERIFY(fixture.run(cmd::kColourBar));
    QVERIFY(grey->colourBarWidget() && grey->colourBarWidget()->isVisible());
}

void ColourTest::mapChangesWithoutReadingAndUndoes() {
    AppFixture fixture;
    const std::string file = fixture.dir().file("image.h5");
    fixtures::WriteImageFile(file);
    fixture.app().m_strFilePath = QString::fromStdString(file);
    fixture.app().m_strObjectPath = "/field";
    fixture.questions().answerDialog("136", PressOk);
    QVERIFY(fixture.run(cmd::kOpenImage));
    AppFixture::settle();
    CImageView* view = ActiveImageView(fixture);
    QVERIFY(view);
    // Kept for the last comparison, after the map has been changed and set back to grey.
    const std::string grey = view->m_image.BmpBytes();
    auto* doc = qobject_cast<CImageDoc*>(view->document());
    // The document's count of value reads is the evidence that the map change worked from values
    // already held.
    const int readsBefore = doc->valueReads();
    // The file goes away: a map change must not need it.
    QVERIFY(std::filesystem::remove(file));
    fixture.questions().answerDialog("ColourMap", [](QDialog& dialog) {
        ChooseMap(dialog, "magma");
        return PressOk(dialog);
    });
    QVERIFY(fixture.run(cmd::kColourMap));
    // The file is written again because CoreImage reads it. This comes after the map change, so
    // the change itself ran with no file on disk.
    fixtures::WriteImageFile(file);
    QVERIFY(view->m_image.BmpBytes() == CoreImage(file, "/field", {{ColourMapId::Magma}, kStretchMinMax, false}));
    QCOMPARE(doc->valueReads(), readsBefore);
    QCOMPARE(view->frame()->windowTitle(), QString("image.h5 : /field (magma)"));
    // A median mixes pixels: the bar says so; Undo brings back the unfiltered state.
    QVERIFY(fixture.run(cmd::kMedian));
    QVERIFY(view->colourBar()->mixed);
    QVERIFY(fixture.run(cmd::kEditUndo));
    QVERIFY(!view->colourBar()->mixed);
    fixture.questions().answerDialog("ColourMap", [](QDialog& dialog) {
        Control<QRadioButton>(dialog, 1006)->setChecked(true);
        return PressOk(dialog);
    });
    QVERIFY(fixture.run(cmd::kColourMap));
    // Back on the grey button the bitmap has to equal the first one exactly, so neither the magma
    // map nor the undone median may leave a trace in the pixels.
    QVERIFY(view->m_image.BmpBytes() == grey);
    QVERIFY(fixture.questions().unexpected.isEmpty());
}

void ColourTest::rangeInDataUnitsReadsAgain() {
    AppFixture fixture;
    const std::string file = fixture.dir().file("image.h5");
    fixtures::WriteImageFile(file);
    fixture.app().m_strFilePath = QString::fromStdString(file);
    fixture.app().m_strObjectPath = "/field";
    fixture.questions().answerDialog("136", PressOk);
    QVERIFY(fixture.run(cmd::kOpenImage));
    AppFixture::settle();
    CImageView* view = ActiveImageView(fixture);
    QString offeredMin;
    bool rangeTicked = true;
    // What the dialog offers is copied out through the captured references and checked after the
    // command. QVERIFY leaves its function with a bare return, so it cannot stand in a handler
    // that returns an int. The text is read before it is overwritten.
    fixture.questions().answerDialog("ColourMap", [&](QDialog& dialog) {
        offeredMin = Control(dialog, 1254)->text();
        rangeTicked = Control<QCheckBox>(dialog, 1253)->isChecked();
        Control<QCheckBox>(dialog, 1253)->setChecked(true);
        Control(dialog, 1254)->setText("0.25");
        Control(dialog, 1255)->setText("0.75");
        ChooseMap(dialog, "turbo");
        return PressOk(dialog);
    });
    QVERIFY(fixture.run(cmd::kColourMap));
    QVERIFY(!rangeTicked);
    QVERIFY(!offeredMin.isEmpty());  // the stretch's own range is offered
    // The expected display carries the typed limits 0.25 and 0.75 with the log flag off, matching
    // the log box 1256 that the handler leaves alone.
    ImageDisplay display{{ColourMapId::Turbo}, kStretchMinMax, false, values::kDefaultNoDataColour,
                         ValueRange{0.25, 0.75, false}};
    QVERIFY(view->m_image.BmpBytes() == CoreImage(file, "/field", display));
    QCOMPARE(view->colourBar()->scale.lo, 0.25);
    QCOMPARE(view->colourBar()->scale.hi, 0.75);
    // A log range of non-positive values is refused in the dialog, which stays open.
    int prompts = 0;
    // Zero has no logarithm, so the lower limit 0 with the log box ticked has to be refused. The
    // messages are counted right after the click, while the dialog is still open, and the handler
    // then returns Rejected to end it.
    fixture.questions().answerDialog("ColourMap", [&](QDialog& dialog) {
        Control(dialog, 1254)->setText("0");
        Control<QCheckBox>(dialog, 1256)->setChecked(true);
        const int first = PressOk(dialog);
        prompts = fixture.questions().messages.size();
        Q_UNUSED(first);
        return int(QDialog::Rejected);
    });
    // The refusal message appears inside the dialog handler, so its answer must be in place before
    // the command starts.
    fixture.questions().answerMessage(QMessageBox::Ok);
    QVERIFY(fixture.run(cmd::kColourMap));
    QCOMPARE(prompts, 1);
}

void ColourTest::pngAndGeoTiffSaves() {
    AppFixture fixture;
    const std::string file = fixture.dir().file("cf.h5");
    WriteCfFile(file);
    fixture.app().m_strFilePath = QString::fromStdString(file);
    fixture.app().m_strObjectPath = "/sst";
    fixture.questions().answerDialog("136", [](QDialog& dialog) {
        ChooseMap(dialog, "viridis");
        return PressOk(dialog);
    });
    QVERIFY(fixture.run(cmd::kOpenImage));
    AppFixture::settle();
    CImageView* view = ActiveImageView(fixture);
    QVERIFY(view);
    const QString png = QString::fromStdString(fixture.dir().file("out.png"));
    fixture.questions().answerSave(png);
    // The same command serves both saves below; what changes between them is the extension of the
    // scripted file name.
    QVERIFY(fixture.run(cmd::kSaveBmp));
    QImage saved(png);
    QVERIFY(!saved.isNull());
    QVERIFY(saved.width() > 40);  // the bar the window shows goes with it
    const ConstPixelPlane plane = std::as_const(view->m_image).plane();
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // The picture holds three bytes per pixel in the order blue, green, red, so pixel 5
            // starts at byte 15. qRgb takes red first, hence the reversed indices.
            const std::uint8_t* px = plane.line(y) + 3 * x;
            QCOMPARE(saved.pixel(x, y), qRgb(px[2], px[1], px[0]));
        }
    const QString tif = QString::fromStdString(fixture.dir().file("out.tif"));
    fixture.questions().answerSave(tif);
    QVERIFY(fixture.run(cmd::kSaveBmp));
    QVERIFY(QFileInfo(tif).size() > 0);
    QVERIFY(fixture.questions().unexpected.isEmpty());
}

void ColourTest::cfLatitudeAndLongitudeUnderTheMouse() {
    AppFixture fixture;
    const std::string file = fixture.dir().file("cf.h5");
    WriteCfFile(file);
    fixture.app().m_strFilePath = QString::fromStdString(file);
    fixture.app().m_strObjectPath = "/sst";
    fixture.questions().answerDialog("136", [](QDialog& dialog) {
        ChooseMap(dialog, "viridis");
        return PressOk(dialog);
    });
    QVERIFY(fixture.run(cmd::kOpenImage));
    AppFixture::settle();
    CImageView* view = ActiveImageView(fixture);
    QVERIFY(view);
    QMouseEvent move(QEvent::MouseMove, QPointF(6.5, 4.5), QPointF(), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &move);
    // The text is the latitude and longitude of the position it names (45 - 0.5 line, 120 + 0.25 pixel).
    const QString text = fixture.frame().paneText(0);
    int x = -1, y = -1;
    double lat = 0, lon = 0;
    // sscanf returns the number of fields it converted, so 4 means both coordinates and both
    // indices were found.
    QCOMPARE(std::sscanf(text.toStdString().c_str(), "Lat=%lf,Lon=%lf (%d,%d)", &lat, &lon, &x, &y), 4);
    // One pixel of tolerance is allowed in the position, and the next check then uses the position
    // the text names. For (6,4) it expects latitude 43.000000 and longitude 121.500000.
    QVERIFY(std::abs(x - 6) <= 1 && std::abs(y - 4) <= 1);
    QCOMPARE(text, QString::asprintf("Lat=%f,Lon=%f (%d,%d)", 45.0 - 0.5 * y, 120.0 + 0.25 * x, x, y));
    if (!qEnvironmentVariableIsEmpty("KOVIS_SCREENSHOT_DIR")) {
        for (int step = 0; step < 3; ++step) fixture.run(cmd::kZoomUp);  // the 40 x 30 field at x8
        view->frame()->resize(440, 300);
        AppFixture::settle();
        kovis::testing::SaveScreenshot(fixture.frame(), "colour-map-cf.png");
    }
}

// Supplies main with a QApplication, which widgets need. The moc include after it is required
// because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(ColourTest)
#include "tst_colour.moc"
