#pragma once
// What a plot window shows: one series of physical values (NaN: no data) against its positions
// (element indices or coordinate values), with the texts of its axes and its window caption.
#include <QString>
#include <vector>

namespace kovis::gui {

struct PlotData {
    QString caption;            // the window caption
    QString xLabel, yLabel;     // axis titles: dimension or coordinate name, dataset name, units
    std::vector<double> x, y;   // same size; x increasing or decreasing (a coordinate) or indices
    bool singlePrecision = false;  // y are 4-byte reals: saved as floats
};

}  // namespace kovis::gui
