#pragma once
// Opening plot and statistics windows. Each window is a document of its own in a child frame of
// the main window, made by a document type that is not offered by the new-document command.
#include <QString>
#include <string>

#include "core/dataset/PlaneSelection.h"
#include "gui/plots/CStatsDoc.h"
#include "gui/plots/PlotData.h"
#include "gui/plots/PlotReading.h"

namespace kovis::gui {

class CPlotDoc;
class CStatsDoc;

CPlotDoc* OpenPlotWindow(PlotData data);
CStatsDoc* OpenStatisticsWindow(StatisticsData data);

// A 1-D dataset as a line plot (the tree's image command and its Enter / double click on 1-D
// data). HDF5 failures and memory running out are reported (60468 with the reason, 60449); false
// when nothing opened (also when cancelled).
bool OpenDatasetPlot(const QString& filePath, const std::string& datasetPath);

// A profile of the plane a picture shows; false when nothing opened.
CPlotDoc* OpenProfile(const QString& filePath, const std::string& datasetPath, const PlaneSelection& plane,
                      ProfileKind kind, std::uint64_t pixel, std::uint64_t line);

// Statistics and histogram of the plane region a picture was read from.
bool OpenRegionStatistics(const QString& filePath, const std::string& datasetPath, const PlaneSelection& plane);

}  // namespace kovis::gui
