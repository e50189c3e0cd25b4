// Plot windows: a 1-D dataset opens as a line plot (not the five-dimensions refusal), drawn at
// screen resolution however long it is; profiles and spectra from a picture by modifier clicks
// and commands; a spectrum that follows the mouse; the statistics window; log y, the value under
// the mouse, and the PNG and CSV saves.
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLogValueAxis>
#include <QMdiArea>
#include <QValueAxis>
#include <QPushButton>
#include <QtTest>
#include <cmath>

#include "core/demo/DemoFolder.h"
#include "core/stats/SeriesText.h"
#include "fixtures/PlotFiles.h"
#include "fixtures/TempDir.h"
#include "gui/framework/ChildFrame.h"
#include "gui/framework/CommandIds.h"
#include "gui/framework/MainFrame.h"
#include "gui/image/CImageView.h"
#include "gui/plots/CPlotDoc.h"
#include "gui/plots/CPlotView.h"
#include "gui/plots/CStatsDoc.h"
#include "gui/plots/CStatsView.h"
#include "gui/plots/ImagePlotTools.h"
#include "gui/plots/PlotToolBar.h"
#include "gui/plots/SeriesChartView.h"
#include "gui/shell/CPlivexApp.h"
#include "support/AppFixture.h"
#include "support/Screenshot.h"

using namespace kovis;
using namespace kovis::gui;
using kovis::testing::AppFixture;

namespace {

// The result is set to Rejected first, so Accepted can only come from the click itself. A dialog
// that refuses its input and stays open therefore returns Rejected. The OK button is found by its
// object name "1".
int PressOk(QDialog& dialog) {
    dialog.setResult(QDialog::Rejected);
    dialog.findChild<QPushButton*>("1")->click();
    return dialog.result();
}

// The length sets the number of elements in /series. Tests that don't depend on a long series pass
// a small one to keep the file small.
std::string PlotFile(AppFixture& fixture, std::uint64_t length = 100000) {
    const std::string file = fixture.dir().file("plots.h5");
    fixtures::WritePlotFile(file, length);
    return file;
}

// The image command on `path`; the cube's plane 3-2 at band `band`.
void RunImage(AppFixture& fixture, const std::string& file, const std::string& path, int band = 2) {
    // The file and object are set on the application directly, in place of a selection in a tree.
    // Both dialog answers have to be registered before the command runs, since it asks its
    // questions while running. The band is captured by value, so the callback does not refer to
    // this function's parameter.
    fixture.app().m_strFilePath = QString::fromStdString(file);
    fixture.app().m_strObjectPath = path;
    fixture.questions().answerDialog("141", [band](QDialog& dialog) {
        dialog.findChild<QListWidget*>("1027")->setCurrentRow(2);  // 3 - 2
        dialog.findChild<QLineEdit*>("1022")->setText(QString::number(band));
        return PressOk(dialog);
    });
    fixture.questions().answerDialog("136", [](QDialog& dialog) { return PressOk(dialog); });
    fixture.run(cmd::kOpenImage);
    AppFixture::settle();
}

// Null when the active window holds another kind of view. After a command that opens a window, the
// pointer has to be fetched again, because the old one still refers to the earlier window.
template <typename V>
V* ActiveView(AppFixture& fixture) {
    return dynamic_cast<V*>(fixture.frame().activeView());
}

// The expected value of one cube element: raw -999 is no data and becomes NaN, and the rest are
// scaled. A raw 1000 gives 1000 * 0.01 + 1 = 11. The arguments run band, line, pixel, while a
// mouse position is pixel first, so QPoint(7, 5) goes with Physical(band, 5, 7).
double Physical(int band, int line, int pixel) {
    const std::int16_t v = fixtures::PlotCubeValue(band, line, pixel);
    return v == -999 ? std::nan("") : v * 0.01 + 1.0;
}

// NaN is unequal to itself, so comparing the y vectors whole would fail at every no-data element.
// They are compared one by one instead, and NaN must meet NaN. The sizes are checked first, which
// keeps the loop inside both vectors. A failed check returns from this helper only, so the calling
// test is marked as failed but runs on.
void ExpectSeries(const PlotData& data, const std::vector<double>& x, const std::vector<double>& y) {
    QCOMPARE(data.x, x);
    QCOMPARE(data.y.size(), y.size());
    for (std::size_t i = 0; i < y.size(); ++i) {
        if (std::isnan(y[i])) QVERIFY(std::isnan(data.y[i]));
        else QCOMPARE(data.y[i], y[i]);
    }
}

// The position is in viewport coordinates. The tests read it directly as pixel and line, which
// holds while the picture is unscrolled and shown at one screen pixel per element. settle() lets a
// plot window opened by the click become active before the caller asks for it.
void Click(CImageView* view, QPoint at, Qt::KeyboardModifiers modifiers) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, at);
    AppFixture::settle();
}

}  // namespace

// The slots share no fixture or file, so each can be run alone or in any order.
class PlotsTest : public QObject {
    Q_OBJECT
private slots:
    void oneDimensionalDatasetOpensAsPlot();
    void longSeriesDrawsAtScreenResolution();
    void profilesAndSpectraFromAPicture();
    void namedDimensionsLabelTheAxes();
    void spectrumFollowsTheMouse();
    void statisticsOfThePicturesRegion();
    void logScaleValueUnderMouseAndSaves();
    void screenshotsOfTheDemoCube();
};

void PlotsTest::oneDimensionalDatasetOpensAsPlot() {
    AppFixture fixture;
    const std::string file = PlotFile(fixture, 1000);
    RunImage(fixture, file, "/flat");
    QCOMPARE(fixture.questions().messages, QStringList());  // no "次元数は５次元までです"
    auto* view = ActiveView<CPlotView>(fixture);
    QVERIFY(view);
    // No scale goes with this dataset, so x is simply the element number from 0.
    ExpectSeries(view->GetDocument()->data(), {0, 1, 2, 3, 4}, {3, 1, 4, 1, 5});
    QVERIFY(view->GetDocument()->data().xLabel.contains("index"));
    // Against its dimension scale, with the units in the axis titles.
    RunImage(fixture, file, "/series");
    // The second command opened a window of its own, so the view is fetched again.
    view = ActiveView<CPlotView>(fixture);
    QVERIFY(view);
    const PlotData& data = view->GetDocument()->data();
    QCOMPARE(data.x.size(), std::size_t{1000});
    // The time scale advances by half a second per element: element 10 lies at 10 * 0.5 = 5.0. An
    // index axis would give 10 here.
    QCOMPARE(data.x[10], 5.0);
    QCOMPARE(data.xLabel, QString("time [s]"));
    QCOMPARE(data.yLabel, QString("series"));
    QVERIFY(data.singlePrecision);
}

void PlotsTest::longSeriesDrawsAtScreenResolution() {
    AppFixture fixture;
    const std::string file = PlotFile(fixture, 3000000);
    RunImage(fixture, file, "/series");
    auto* view = ActiveView<CPlotView>(fixture);
    QVERIFY(view);
    SeriesChartView* chart = view->chart();
    const int columns = static_cast<int>(chart->chart()->plotArea().width());
    // Without this, an empty chart would satisfy the upper limit below.
    QVERIFY(chart->drawnPoints() > 0);
    // At most two points per pixel column, so a plot area 800 pixels wide may draw 1600 points out
    // of the 3,000,000. The floor of 16 columns keeps the limit sensible for a very narrow plot
    // area.
    QVERIFY2(chart->drawnPoints() <= 2 * std::max(columns, 16), qPrintable(QString::number(chart->drawnPoints())));
    // The one-element spike survives the decimation: the y axis reaches it.
    auto* y = qobject_cast<QValueAxis*>(chart->chart()->axes(Qt::Vertical).front());
    // Drawing only every n-th element would most likely miss a spike one element wide, and the
    // axis would then stop short of 50.
    QVERIFY(y && y->max() >= 50);
    // Zoomed in to a few hundred elements, every element is drawn.
    chart->zoomTo(1000.0, 1100.0);
    // At half a second per element, 1000 to 1100 holds 100 / 0.5 + 1 = 201 elements. The two
    // neighbours outside let the line run on to both edges of the plot.
    QCOMPARE(chart->drawnPoints(), 203);  // 201 elements in range and one beyond each end
    chart->resetZoom();
    QVERIFY(!chart->isZoomed());
}

void PlotsTest::profilesAndSpectraFromAPicture() {
    AppFixture fixture;
    const std::string file = PlotFile(fixture);
    RunImage(fixture, file, "/cube", 1);
    auto* image = ActiveView<CImageView>(fixture);
    QVERIFY(image);
    Click(image, QPoint(7, 5), Qt::ShiftModifier);  // line 5 of band 1
    auto* plot = ActiveView<CPlotView>(fixture);
    QVERIFY(plot);
    std::vector<double> x, y;
    // Pixel 7 of this line is the one no-data element of band 1, so the profile also shows that a
    // gap arrives as NaN and is neither dropped nor drawn as -999.
    for (int p = 0; p < 50; ++p) x.push_back(p), y.push_back(Physical(1, 5, p));
    ExpectSeries(plot->GetDocument()->data(), x, y);
    QCOMPARE(plot->GetDocument()->data().yLabel, QString("cube [K]"));

    // The plot just opened is the active window. With the picture in front again, a click that
    // opened nothing would leave ActiveView null, and the earlier plot could not be mistaken for a
    // new one.
    fixture.frame().mdiArea()->setActiveSubWindow(image->frame());
    Click(image, QPoint(7, 5), Qt::ControlModifier);  // column 7
    plot = ActiveView<CPlotView>(fixture);
    x.clear(), y.clear();
    for (int l = 0; l < 30; ++l) x.push_back(l), y.push_back(Physical(1, l, 7));
    ExpectSeries(plot->GetDocument()->data(), x, y);

    fixture.frame().mdiArea()->setActiveSubWindow(image->frame());
    Click(image, QPoint(8, 3), Qt::ShiftModifier | Qt::ControlModifier);  // spectrum through the bands
    plot = ActiveView<CPlotView>(fixture);
    ExpectSeries(plot->GetDocument()->data(), {0, 1, 2, 3},
                 {Physical(0, 3, 8), Physical(1, 3, 8), Physical(2, 3, 8), Physical(3, 3, 8)});

    // The commands take the position the mouse was last over.
    fixture.frame().mdiArea()->setActiveSubWindow(image->frame());
    image->plotTools()->setHovered(2, 4);
    QVERIFY(fixture.run(cmd::kLineProfile));
    AppFixture::settle();
    QCOMPARE(ActiveView<CPlotView>(fixture)->GetDocument()->data().y[0], Physical(1, 4, 0));
    // A plain click opens nothing.
    fixture.frame().mdiArea()->setActiveSubWindow(image->frame());
    // Counted after the earlier plots were opened, so only the plain click can change the number.
    const auto windows = fixture.frame().childFrames().size();
    Click(image, QPoint(3, 3), Qt::NoModifier);
    QCOMPARE(fixture.frame().childFrames().size(), windows);
}

void PlotsTest::namedDimensionsLabelTheAxes() {
    AppFixture fixture;
    const std::string file = PlotFile(fixture, 10);
    RunImage(fixture, file, "/named/scan", 1);
    auto* image = ActiveView<CImageView>(fixture);
    QVERIFY(image);
    auto value = [](int b, int l, int p) { return static_cast<double>(fixtures::NamedScanValue(b, l, p)); };
    // Through the bands: against the wavelengths of the scale attached to them (decreasing).
    Click(image, QPoint(4, 2), Qt::ShiftModifier | Qt::ControlModifier);
    auto* plot = ActiveView<CPlotView>(fixture);
    QVERIFY(plot);
    // The wavelengths stay in band order and are not sorted: 865.5 belongs to band 0 and 469.75 to
    // band 2. Sorting x alone would pair the values with the wrong bands.
    ExpectSeries(plot->GetDocument()->data(), {865.5, 645.25, 469.75}, {value(0, 2, 4), value(1, 2, 4), value(2, 2, 4)});
    QCOMPARE(plot->GetDocument()->data().xLabel, QString("wavelength [nm]"));
    // Along a line: the attached scale is not monotonic, so the pixels keep their index and the name.
    fixture.frame().mdiArea()->setActiveSubWindow(image->frame());
    Click(image, QPoint(4, 2), Qt::ShiftModifier);
    plot = ActiveView<CPlotView>(fixture);
    // The expected x is 0 to 4, not the scale's own values, which would make the line double back
    // on itself.
    ExpectSeries(plot->GetDocument()->data(), {0, 1, 2, 3, 4},
                 {value(1, 2, 0), value(1, 2, 1), value(1, 2, 2), value(1, 2, 3), value(1, 2, 4)});
    QCOMPARE(plot->GetDocument()->data().xLabel, QString("x (pixel)"));
    // Down a column: a label without a scale.
    fixture.frame().mdiArea()->setActiveSubWindow(image->frame());
    Click(image, QPoint(4, 2), Qt::ControlModifier);
    QCOMPARE(ActiveView<CPlotView>(fixture)->GetDocument()->data().xLabel, QString("y (line)"));
    // A 1-D dataset against its attached scale, though its group holds another of the same length.
    RunImage(fixture, file, "/named/profile");
    plot = ActiveView<CPlotView>(fixture);
    QVERIFY(plot);
    // A decreasing scale is still monotonic, so it is used as it stands: depth 40 goes with the
    // first value and depth 0 with the last.
    ExpectSeries(plot->GetDocument()->data(), {40, 30, 20, 10, 0}, {1, 2, 3, 4, 5});
    QCOMPARE(plot->GetDocument()->data().xLabel, QString("depth [m]"));
}

void PlotsTest::spectrumFollowsTheMouse() {
    AppFixture fixture;
    const std::string file = PlotFile(fixture);
    RunImage(fixture, file, "/cube", 0);
    auto* image = ActiveView<CImageView>(fixture);
    // The position has to be known before the command runs, because the first spectrum is taken
    // there.
    image->plotTools()->setHovered(1, 1);
    QVERIFY(fixture.run(cmd::kFollowSpectrum));
    AppFixture::settle();
    CPlotDoc* followed = image->plotTools()->followed();
    QVERIFY(followed);
    QCOMPARE(followed->data().y[2], Physical(2, 1, 1));
    // The same document is refilled during this call; no new window opens and no settle() is
    // needed before the checks.
    image->plotTools()->setHovered(7, 5);
    QVERIFY(std::isnan(followed->data().y[1]));  // band 1 at (7,5) is no data
    QCOMPARE(followed->data().y[3], Physical(3, 5, 7));
    // Switches following off. The plot and its document must stay alive, since the pointer fetched
    // earlier is read again below.
    image->plotTools()->toggleFollowing();
    image->plotTools()->setHovered(9, 9);
    QCOMPARE(followed->data().y[3], Physical(3, 5, 7));  // no longer follows
}

void PlotsTest::statisticsOfThePicturesRegion() {
    AppFixture fixture;
    const std::string file = PlotFile(fixture);
    RunImage(fixture, file, "/cube", 1);
    QVERIFY(fixture.run(cmd::kStatistics));
    AppFixture::settle();
    auto* view = ActiveView<CStatsView>(fixture);
    QVERIFY(view);
    const StatisticsData& data = view->GetDocument()->data();
    // Band 1 has 30 lines of 50 pixels, 1500 elements, and one of them is no data. That one is
    // counted apart and must not enter the minimum or maximum.
    QCOMPARE(data.summary.count, std::uint64_t{1499});
    QCOMPARE(data.summary.noData, std::uint64_t{1});
    // The band's smallest value is at its first element and its largest at its last, so a region
    // cut short at either end would show up here.
    QCOMPARE(data.summary.min, Physical(1, 0, 0));
    QCOMPARE(data.summary.max, Physical(1, 29, 49));
    // The bins must add up to the valid count. This catches a maximum that falls just past the
    // last bin, as well as a no-data element that was put into one.
    std::uint64_t total = 0;
    for (std::uint64_t n : data.histogram.counts) total += n;
    QCOMPARE(total, std::uint64_t{1499});
    QVERIFY(view->figuresText().contains("no data"));
    // The minimum is the physical value 11, not the stored 1000.
    QVERIFY(view->GetDocument()->text().starts_with("count,1499\nnodata,1\nmin,11\n"));
    view->setLogCounts(true);
    // Logarithmic counts need another axis class, so the type of the vertical axis shows whether
    // the switch reached the chart.
    QVERIFY(qobject_cast<QLogValueAxis*>(view->chartView()->chart()->axes(Qt::Vertical).front()));
}

void PlotsTest::logScaleValueUnderMouseAndSaves() {
    AppFixture fixture;
    const std::string file = PlotFile(fixture, 1000);
    RunImage(fixture, file, "/cube", 2);
    auto* image = ActiveView<CImageView>(fixture);
    Click(image, QPoint(4, 6), Qt::ShiftModifier);
    auto* view = ActiveView<CPlotView>(fixture);
    QVERIFY(view);
    SeriesChartView* chart = view->chart();
    view->tools()->logY->trigger();
    QVERIFY(chart->logY());
    QVERIFY(qobject_cast<QLogValueAxis*>(chart->chart()->axes(Qt::Vertical).front()));
    // The element under the mouse, read out below the chart and in the value pane.
    const QPointF at = chart->mapFromScene(chart->chart()->mapToScene(chart->chart()->mapToPosition(QPointF(10, Physical(2, 6, 10)))));
    // The element's position is worked out only after log y is on, because the same value lies
    // elsewhere on a linear axis. It goes from data values through the chart and its scene to the
    // view, then to global coordinates for the event. No button is held, so this is a plain hover.
    QMouseEvent move(QEvent::MouseMove, at, chart->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers the move before it returns, so the readout can be checked at once.
    QApplication::sendEvent(chart->viewport(), &move);
    const QString expected = QString("x=10  y=%1").arg(QString::fromStdString(ValueText(Physical(2, 6, 10), false)));
    QCOMPARE(view->readout(), expected);
    QCOMPARE(fixture.frame().paneText(CMainFrame::kValuePane), expected);
    // CSV: what `kovis profile` writes; PNG: a picture file.
    const QString csv = QString::fromStdString(fixture.dir().file("line.csv"));
    // The answer has to be waiting before the save is triggered, because the action asks for the
    // file name as it runs.
    fixture.questions().answerSave(csv);
    view->tools()->saveCsv->trigger();
    const std::string text = fixtures::ReadFileBytes(csv.toStdString());
    // The file starts with element 0 and has no heading row.
    QVERIFY(text.starts_with("0," + ValueText(Physical(2, 6, 0), false) + "\n1,"));
    // One row for each of the line's 50 pixels, the last one also ended by a newline.
    QCOMPARE(std::count(text.begin(), text.end(), '\n'), 50);
    const QString png = QString::fromStdString(fixture.dir().file("line.png"));
    fixture.questions().answerSave(png);
    view->tools()->savePng->trigger();
    // Reading the file back shows that it decodes as a picture; a null image would mean it is
    // missing or unreadable.
    QImage saved(png);
    QVERIFY(!saved.isNull());
    QVERIFY(saved.width() > 100);
}

// The README's pictures, on the demo granule's radiance cube (3 bands of 480 x 640): a line
// profile, the spectrum at a pixel and the statistics of band 1. Saved with KOVIS_SCREENSHOT_DIR.
void PlotsTest::screenshotsOfTheDemoCube() {
    // Tested before the fixture is made, so an ordinary run spends no time writing the demo files.
    if (qEnvironmentVariable("KOVIS_SCREENSHOT_DIR").isEmpty()) QSKIP("screenshots only");
    AppFixture fixture;
    fixture.frame().resize(1100, 800);
    WriteDemoFolder(fixture.dir().path().string());
    RunImage(fixture, fixture.dir().file("sample_granule.h5"), "/Data/Radiance", 1);
    auto* image = ActiveView<CImageView>(fixture);
    QVERIFY(image);
    // The middle of the 640 x 480 picture, pixel first.
    const QPoint at(320, 240);
    Click(image, at, Qt::ShiftModifier);
    auto* line = ActiveView<CPlotView>(fixture);
    QVERIFY(line);
    line->frame()->resize(760, 440);
    AppFixture::settle();
    QChart* lineChart = line->chart()->chart();
    // 400 serves both as the x value and as the index into y, which fits a profile drawn against
    // pixel numbers. Taking y from the data puts the mouse on the line itself, so the saved
    // picture includes the readout.
    const QPointF hover = line->chart()->mapFromScene(
        lineChart->mapToScene(lineChart->mapToPosition(QPointF(400, line->GetDocument()->data().y[400]))));
    QMouseEvent move(QEvent::MouseMove, hover, line->chart()->viewport()->mapToGlobal(hover), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(line->chart()->viewport(), &move);
    kovis::testing::SaveScreenshot(*line->frame(), "line-profile.png");
    fixture.frame().mdiArea()->setActiveSubWindow(image->frame());
    Click(image, at, Qt::ShiftModifier | Qt::ControlModifier);
    auto* spectrum = ActiveView<CPlotView>(fixture);
    // The second condition makes sure the click opened a new window and the line profile was not
    // fetched again.
    QVERIFY(spectrum && spectrum != line);
    spectrum->frame()->resize(560, 380);
    AppFixture::settle();
    kovis::testing::SaveScreenshot(*spectrum->frame(), "bands-at-a-pixel.png");
    // The spectrum window is in front at this point, and the statistics are wanted for the
    // picture.
    fixture.frame().mdiArea()->setActiveSubWindow(image->frame());
    QVERIFY(fixture.run(cmd::kStatistics));
    AppFixture::settle();
    auto* stats = ActiveView<CStatsView>(fixture);
    QVERIFY(stats);
    // Resized and settled before saving, so that the chart and the figures are laid out at their
    // final size.
    stats->frame()->resize(820, 440);
    AppFixture::settle();
    kovis::testing::SaveScreenshot(*stats->frame(), "histogram-statistics.png");
}

QTEST_MAIN(PlotsTest)
#include "tst_plots.moc"
