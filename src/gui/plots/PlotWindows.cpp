/*
 * Opens plot and statistics windows from data already in memory or read from an HDF5 file. The
 * reading functions do their work inside RunDocumentStep under a wait cursor, and a window is made
 * only after that step succeeds. Both window kinds go through OpenWindow, which moves the data
 * into a new document and ties the document type's lifetime to it.
 */
#include "gui/plots/PlotWindows.h"

#include <memory>

#include "core/stats/ValueHistogram.h"
#include "core/stats/ValueStatistics.h"
#include "gui/framework/DocTemplate.h"
#include "gui/framework/DocumentStep.h"
#include "gui/framework/MainFrame.h"
#include "gui/image/WaitCursor.h"
#include "gui/plots/CPlotDoc.h"
#include "gui/plots/CPlotView.h"
#include "gui/plots/CStatsView.h"

namespace kovis::gui {
namespace {

// One document type per window: its factory carries the window's contents into the document, and
// the type goes with the document.
template <typename Doc, typename ViewType, typename Data>
Doc* OpenWindow(const char* className, Data data) {
    // The shared pointer keeps the factory copyable and lets its const call operator move the data
    // out. The factory is therefore good for one document: a second call would get moved-from
    // contents.
    auto shared = std::make_shared<Data>(std::move(data));
    auto* type = new DocTemplate(0, QString::fromLatin1(className), 0,
                                 [shared] { return static_cast<Document*>(new Doc(std::move(*shared))); },
                                 MakeView<ViewType>(), MainFrame());
    Document* document = type->openDocumentFile({});
    if (!document) {
        delete type;
        return nullptr;
    }
    // deleteLater, because the document is still being destroyed when the signal arrives; the type
    // goes once control is back in the event loop.
    QObject::connect(document, &QObject::destroyed, type, &QObject::deleteLater);
    // The cast holds because the factory above creates nothing but a Doc.
    return static_cast<Doc*>(document);
}

}  // namespace

CPlotDoc* OpenPlotWindow(PlotData data) { return OpenWindow<CPlotDoc, CPlotView>("CPlotDoc", std::move(data)); }

CStatsDoc* OpenStatisticsWindow(StatisticsData data) {
    return OpenWindow<CStatsDoc, CStatsView>("CStatsDoc", std::move(data));
}

bool OpenDatasetPlot(const QString& filePath, const std::string& datasetPath) {
    std::optional<PlotData> data;
    if (!RunDocumentStep([&] {
            WaitCursor wait;
            data = ReadDatasetPlot(filePath.toStdString(), datasetPath);
            // A cancelled read gives no value and so ends the step with false; the dereference
            // after the step relies on this.
            return data.has_value();
        }))
        return false;
    return OpenPlotWindow(std::move(*data)) != nullptr;
}

CPlotDoc* OpenProfile(const QString& filePath, const std::string& datasetPath, const PlaneSelection& plane,
                      ProfileKind kind, std::uint64_t pixel, std::uint64_t line) {
    std::optional<PlotData> data;
    if (!RunDocumentStep([&] {
            WaitCursor wait;
            data = ReadProfile(filePath.toStdString(), datasetPath, plane, kind, pixel, line);
            return data.has_value();
        }))
        return nullptr;
    return OpenPlotWindow(std::move(*data));
}

bool OpenRegionStatistics(const QString& filePath, const std::string& datasetPath, const PlaneSelection& plane) {
    StatisticsData data;
    if (!RunDocumentStep([&] {
            WaitCursor wait;
            std::optional<RegionValues> region = ReadRegionValues(filePath.toStdString(), datasetPath, plane);
            if (!region) return false;
            const std::size_t slash = datasetPath.find_last_of('/');
            // The label is the last part of the path plus the units: "/grid/temp" in K becomes
            // "temp [K]". A path without a slash is used whole.
            data.valueLabel = QString::fromStdString(slash == std::string::npos ? datasetPath : datasetPath.substr(slash + 1));
            if (!region->units.isEmpty()) data.valueLabel += QStringLiteral(" [%1]").arg(region->units);
            data.caption = region->caption;
            // The histogram must come first: the next statement moves the values away into the
            // summary.
            data.histogram = MakeHistogram(region->values);
            data.summary = stats::SummarizeValues(std::move(region->values));
            data.singlePrecision = region->singlePrecision;
            return true;
        }))
        return false;
    return OpenStatisticsWindow(std::move(data)) != nullptr;
}

}  // namespace kovis::gui
