/*
 * Reads the series and regions that the plot and statistics windows show, converted to physical
 * values. ReadDatasetPlot takes a whole one-dimensional dataset, ReadProfile a run through a
 * plane, and ReadRegionValues a full region. The first two read through ReadSeriesWithProgress and
 * start from plain positions on the horizontal axis, which coordinates from the file replace when
 * they are usable. An empty optional means that there is nothing to plot or that the user
 * cancelled; exceptions from the file layer pass through to the caller.
 */
#include "gui/plots/PlotReading.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <cmath>
#include <new>

#include "core/dataset/RegionReader.h"
#include "core/stats/Coordinates.h"
#include "core/stats/DimensionScales.h"
#include "core/strings/Messages.h"
#include "gui/framework/MainFrame.h"
#include "gui/framework/MessageBox.h"

namespace kovis::gui {
namespace {

// Reads that finish sooner show no dialog, which would only flicker.
constexpr qint64 kProgressAfterMs = 500;

QString LastPart(const std::string& path) {
    // "/geo/lat" gives "lat"; a path without a slash is returned whole.
    const std::size_t slash = path.find_last_of('/');
    return QString::fromStdString(slash == std::string::npos ? path : path.substr(slash + 1));
}

QString WithUnits(const QString& name, const std::string& units) {
    // "lat" with units "deg" becomes "lat [deg]"; without units no empty brackets appear.
    return units.empty() ? name : name + QStringLiteral(" [") + QString::fromStdString(units) + QStringLiteral("]");
}

// True when the values strictly rise or strictly fall, the direction being taken from the two
// ends. 3, 2, 1 passes; 1, 2, 2 fails on the repeated value, and so does a constant series. In a
// longer series a NaN anywhere fails it too, as it has no place on an axis.
bool Monotonic(const std::vector<double>& x) {
    if (x.size() < 2) return true;
    const bool up = x.back() > x.front();
    for (std::size_t i = 1; i < x.size(); ++i)
        if (std::isnan(x[i]) || (up ? !(x[i] > x[i - 1]) : !(x[i] < x[i - 1]))) return false;
    return !std::isnan(x.front());
}

// The dimension's own name where the file gives one ("lat (line)"), else its number.
QString DimensionLabel(const std::vector<DimensionScale>& scales, int dimension, const char* role) {
    // Scales may be fewer than dimensions, hence the bounds check. The number shown counts from
    // one: dimension 0 without a name and with the role "(index)" reads "次元1 (index)".
    const std::size_t d = static_cast<std::size_t>(dimension);
    const QString name = d < scales.size() && !scales[d].name.empty() ? QString::fromStdString(scales[d].name)
                                                                       : QStringLiteral("次元%1").arg(dimension + 1);
    return name + QStringLiteral(" ") + QString::fromUtf8(role);
}

// Holds one value for each position of the run, so that it can take the place of the index-based x
// and still match y in length.
struct AxisValues {
    std::vector<double> values;
    QString label;
};

// The coordinates of the run's positions from the scale attached to the dimension it follows
// (wavelengths of a spectrum, longitudes of a line), when that scale is numeric and monotonic.
std::optional<AxisValues> ReadAxisValues(const hdf::HdfFile& file, const std::string& datasetPath,
                                                const hdf::DatasetInfo& info, const std::vector<DimensionScale>& scales,
                                                const SeriesSelection& selection) {
    const std::size_t d = static_cast<std::size_t>(selection.along);
    if (d >= scales.size()) return std::nullopt;
    const std::string scalePath = UsableCoordinateScale(file, datasetPath, info, scales[d], selection.along);
    if (scalePath.empty()) return std::nullopt;
    const hdf::DatasetInfo scaleInfo = file.Inspect(scalePath);
    const PhysicalValues scaleValues = PhysicalValues::Read(file, scalePath, scaleInfo, false);
    // The scale is read whole, not just at the run's positions, so the order check below covers
    // all of it.
    std::optional<std::vector<double>> all =
        ReadSeriesWithProgress(file, scalePath, scaleInfo, scaleValues, WholeSeries(scaleInfo.extent[0]));
    // A cancelled read of the scale counts as having no coordinates: ReadProfile then still
    // returns its plot, against element positions.
    if (!all || !Monotonic(*all)) return std::nullopt;
    AxisValues axis;
    axis.values.reserve(static_cast<std::size_t>(selection.count));
    // Picks the run's positions out of the whole scale. A run over positions 10, 12, 14 takes
    // scale values 10, 12 and 14; the index is not checked, so the scale must reach the last
    // position.
    for (std::uint64_t i = 0; i < selection.count; ++i)
        axis.values.push_back((*all)[static_cast<std::size_t>(selection.positionOf(i))]);
    axis.label = WithUnits(QString::fromStdString(scales[d].name), scaleValues.units());
    return axis;
}

}  // namespace

// Runs ReadSeries with a callback that receives the number of elements done so far. The callback
// keeps the dialog up to date and returns false to stop the read. As it processes events, other
// code of the program can run before this function returns.
std::optional<std::vector<double>> ReadSeriesWithProgress(const hdf::HdfFile& file, const std::string& datasetPath,
                                                          const hdf::DatasetInfo& info, const PhysicalValues& values,
                                                          const SeriesSelection& selection) {
    QElapsedTimer clock;
    clock.start();
    QPointer<QProgressDialog> dialog;
    auto piece = [&](std::uint64_t done) {
        // Requiring done < count avoids opening a dialog for the last piece, and also means that
        // the division below never meets a count of zero.
        if (!dialog && clock.elapsed() >= kProgressAfterMs && done < selection.count) {
            dialog = new QProgressDialog(StringText(msg::kReadingFile), StringText(msg::kCancel), 0, 1000, MainFrame());
            dialog->setObjectName(QStringLiteral("plotProgress"));
            dialog->setWindowTitle(MessageBoxCaption());
            dialog->setWindowModality(Qt::ApplicationModal);
            dialog->setMinimumDuration(0);
            dialog->show();
        }
        if (dialog) {
            // Progress is given in thousandths because a 64-bit element count may not fit the
            // dialog's int range. 300 of 1200 elements give 250.
            dialog->setValue(static_cast<int>(1000.0 * static_cast<double>(done) / static_cast<double>(selection.count)));
            QCoreApplication::processEvents();
            if (dialog->wasCanceled()) return false;
        }
        return true;
    };
    std::optional<std::vector<double>> run;
    try {
        run = ReadSeries(file, datasetPath, info, values, selection, piece);
    } catch (...) {
        // The dialog has the main window as its parent and would stay up after an error, so it is
        // removed on this way out as well.
        delete dialog.data();
        throw;
    }
    delete dialog.data();
    return run;
}

std::optional<PlotData> ReadDatasetPlot(const std::string& filePath, const std::string& datasetPath) {
    hdf::HdfFile file = hdf::HdfFile::Open(filePath);
    hdf::DatasetInfo info = file.Inspect(datasetPath);
    if (info.rank != 1) return std::nullopt;
    const PhysicalValues values = PhysicalValues::Read(file, datasetPath, info, false);
    const SeriesSelection all = WholeSeries(info.extent[0]);
    PlotData data;
    std::optional<std::vector<double>> y = ReadSeriesWithProgress(file, datasetPath, info, values, all);
    if (!y) return std::nullopt;
    data.y = std::move(*y);
    data.singlePrecision = values.singlePrecision();
    data.yLabel = WithUnits(LastPart(datasetPath), values.units());
    data.xLabel = DimensionLabel(ReadDimensionScales(file, datasetPath, info), 0, "(index)");
    if (std::optional<CoordinateVariable> coordinate = FindCoordinateVariable(file, datasetPath, info)) {
        const hdf::DatasetInfo cinfo = file.Inspect(coordinate->path);
        const PhysicalValues cvalues = PhysicalValues::Read(file, coordinate->path, cinfo, false);
        // Read with the selection used for y, which gives both the same number of elements.
        // Cancelling here drops the whole plot, while coordinates that are not monotonic are only
        // ignored.
        std::optional<std::vector<double>> x = ReadSeriesWithProgress(file, coordinate->path, cinfo, cvalues, all);
        if (!x) return std::nullopt;
        if (Monotonic(*x)) {
            data.x = std::move(*x);
            data.xLabel = WithUnits(QString::fromStdString(coordinate->name), cvalues.units());
        }
    }
    // No usable coordinate was found, so the points are placed at 0, 1, 2 and so on, which fits
    // the "(index)" label set earlier.
    if (data.x.empty()) {
        data.x.resize(data.y.size());
        for (std::size_t i = 0; i < data.x.size(); ++i) data.x[i] = static_cast<double>(i);
    }
    data.caption = QStringLiteral("Plot : %1 (%2)").arg(QString::fromStdString(datasetPath), QString::fromStdString(filePath));
    return data;
}

std::optional<PlotData> ReadProfile(const std::string& filePath, const std::string& datasetPath,
                                    const PlaneSelection& plane, ProfileKind kind, std::uint64_t pixel,
                                    std::uint64_t line, int along) {
    // The selection is worked out from the plane alone, so a position or dimension that gives none
    // returns before the file is opened.
    std::optional<SeriesSelection> selection;
    QString what;
    switch (kind) {
        case ProfileKind::Line:
            selection = LineOfPlane(plane, line);
            what = QStringLiteral("Line %1").arg(line);
            break;
        case ProfileKind::Column:
            selection = ColumnOfPlane(plane, pixel);
            what = QStringLiteral("Column %1").arg(pixel);
            break;
        case ProfileKind::Spectrum:
            // A negative `along` asks for the first dimension the plane cuts.
            selection = SpectrumAt(plane, pixel, line, along < 0 ? FirstCutDimension(plane) : along);
            what = QStringLiteral("Spectrum (%1,%2)").arg(pixel).arg(line);
            break;
    }
    if (!selection) return std::nullopt;
    hdf::HdfFile file = hdf::HdfFile::Open(filePath);
    hdf::DatasetInfo info = file.Inspect(datasetPath);
    const PhysicalValues values = PhysicalValues::Read(file, datasetPath, info, false);
    std::optional<std::vector<double>> y = ReadSeriesWithProgress(file, datasetPath, info, values, *selection);
    if (!y) return std::nullopt;
    PlotData data;
    data.y = std::move(*y);
    data.x.resize(data.y.size());
    // Positions in the dataset, not a running count: a run that starts at 100 with a step of 2 is
    // drawn at 100, 102, 104. They remain when no coordinates replace them.
    for (std::size_t i = 0; i < data.x.size(); ++i) data.x[i] = static_cast<double>(selection->positionOf(i));
    data.singlePrecision = values.singlePrecision();
    data.yLabel = WithUnits(LastPart(datasetPath), values.units());
    const char* role = kind == ProfileKind::Line ? "(pixel)" : kind == ProfileKind::Column ? "(line)" : "(band)";
    const std::vector<DimensionScale> scales = ReadDimensionScales(file, datasetPath, info);
    data.xLabel = DimensionLabel(scales, selection->along, role);
    if (std::optional<AxisValues> axis = ReadAxisValues(file, datasetPath, info, scales, *selection)) {
        data.x = std::move(axis->values);
        data.xLabel = axis->label;
    }
    data.caption = QStringLiteral("%1 : %2 (%3)").arg(what, QString::fromStdString(datasetPath), QString::fromStdString(filePath));
    return data;
}

std::optional<RegionValues> ReadRegionValues(const std::string& filePath, const std::string& datasetPath,
                                             const PlaneSelection& plane) {
    hdf::HdfFile file = hdf::HdfFile::Open(filePath);
    hdf::DatasetInfo info = file.Inspect(datasetPath);
    const PhysicalValues values = PhysicalValues::Read(file, datasetPath, info, false);
    const std::size_t elementSize = RegionElementSize(info);
    std::optional<std::size_t> bytes = RegionBufferBytes(plane, elementSize);
    // A region whose byte size cannot be given is reported like a failed allocation, so callers
    // have one error to handle. The test for zero also protects the division below.
    if (!bytes || elementSize == 0) throw std::bad_alloc();
    std::vector<std::byte> buffer(*bytes);
    ReadRegion(file, datasetPath, plane, buffer.data(), buffer.size());
    RegionValues region;
    // The buffer holds raw elements and the result one converted value for each: 4000 bytes of
    // 4-byte elements make 1000 values. Both are in memory together during the conversion.
    region.values.resize(*bytes / elementSize);
    values.Convert(buffer.data(), region.values.size(), region.values.data());
    region.units = QString::fromStdString(values.units());
    region.singlePrecision = values.singlePrecision();
    region.caption = QStringLiteral("Statistics : %1 (%2)").arg(QString::fromStdString(datasetPath),
                                                               QString::fromStdString(filePath));
    return region;
}

}  // namespace kovis::gui
