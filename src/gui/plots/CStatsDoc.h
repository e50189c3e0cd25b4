#pragma once
// The statistics window's document: the summary figures and the histogram of the physical values
// of a plane region. Saving writes them as comma-separated text: "name,value" lines (count,
// nodata, min, max, mean, std, median), a blank line, then "low,high,count" per bin.
#include <QString>

#include "core/stats/ValueHistogram.h"
#include "core/stats/ValueStatistics.h"
#include "gui/framework/Document.h"

namespace kovis::gui {

struct StatisticsData {
    QString caption;
    QString valueLabel;  // dataset name and units: the histogram's horizontal axis
    stats::ValueStatistics summary;
    bool singlePrecision = false;  // min and max print as the data's floats, as `kovis stats` does
    ValueHistogram histogram;
};

class CStatsDoc : public Document {
    Q_OBJECT
public:
    explicit CStatsDoc(StatisticsData data);
    const StatisticsData& data() const { return m_data; }
    // The saved text.
    std::string text() const;
    void serialize(std::ostream& out) const override;

private:
    StatisticsData m_data;
};

}  // namespace kovis::gui
