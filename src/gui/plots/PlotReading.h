#pragma once
// Reading what the plot windows show, from the file and dataset a window names: a whole 1-D
// dataset (against its coordinate variable when it has one), a line or a column of a plane, the
// spectrum at a pixel, the values of a plane region for the statistics. Long reads show a
// progress dialog with a cancel button; nothing is returned when the user cancels. HDF5 failures
// throw as every read does (the caller's document step reports them).
#include <QString>
#include <optional>
#include <string>

#include "core/dataset/PlaneSelection.h"
#include "core/stats/Series.h"
#include "gui/plots/PlotData.h"

namespace kovis::gui {

enum class ProfileKind { Line, Column, Spectrum };

// A 1-D dataset as a line plot.
std::optional<PlotData> ReadDatasetPlot(const std::string& filePath, const std::string& datasetPath);

// A line, column or spectrum through plane position (pixel, line) of the plane and region a
// picture was read from. `along`: the cut dimension of a spectrum (-1: the first one).
std::optional<PlotData> ReadProfile(const std::string& filePath, const std::string& datasetPath,
                                    const PlaneSelection& plane, ProfileKind kind, std::uint64_t pixel,
                                    std::uint64_t line, int along = -1);

// The physical values of the plane region (NaN: no data), with the units and the caption text.
struct RegionValues {
    std::vector<double> values;
    QString units;
    QString caption;
    bool singlePrecision = false;  // values of 4-byte reals: printed as floats
};
std::optional<RegionValues> ReadRegionValues(const std::string& filePath, const std::string& datasetPath,
                                             const PlaneSelection& plane);

// Reads a run with a progress dialog once it takes longer than half a second.
std::optional<std::vector<double>> ReadSeriesWithProgress(const hdf::HdfFile& file, const std::string& datasetPath,
                                                          const hdf::DatasetInfo& info, const PhysicalValues& values,
                                                          const SeriesSelection& selection);

}  // namespace kovis::gui
