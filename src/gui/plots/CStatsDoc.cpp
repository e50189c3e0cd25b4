/*
 * Turns the summary figures and the histogram into comma-separated text. serialize() streams
 * exactly what text() builds, so the string and the saved output agree. The save command is passed
 * on to the main frame as Save As.
 */
#include "gui/plots/CStatsDoc.h"

#include <ostream>
#include <tuple>

#include "core/stats/SeriesText.h"
#include "gui/framework/CommandIds.h"
#include "gui/framework/MainFrame.h"

namespace kovis::gui {

CStatsDoc::CStatsDoc(StatisticsData data) : m_data(std::move(data)) {
    commands().on(cmd::kSaveFile, [] { MainFrame()->postCommand(cmd::kFileSaveAs); });
}

std::string CStatsDoc::text() const {
    const stats::ValueStatistics& s = m_data.summary;
    std::string out = "count," + std::to_string(s.count) + "\nnodata," + std::to_string(s.noData) + "\n";
    // Min and max are values of the data, in its precision; the others are computed in double.
    const std::tuple<const char*, double, bool> figures[] = {{"min", s.min, m_data.singlePrecision},
                                                             {"max", s.max, m_data.singlePrecision},
                                                             {"mean", s.mean, false},
                                                             {"std", s.std, false},
                                                             {"median", s.median, false}};
    // With a count of zero the figures mean nothing, so the names stay and the values are left
    // empty ("min,").
    for (const auto& [name, value, single] : figures)
        out += std::string(name) + "," + (s.count ? ValueText(value, single) : "") + "\n";
    out += "\n";
    const ValueHistogram& h = m_data.histogram;
    // Edge i + 1 closes bin i, so n bins need n + 1 edges: three bins read edge(0) to edge(3).
    for (std::size_t i = 0; i < h.counts.size(); ++i)
        out += ValueText(h.edge(i), false) + "," + ValueText(h.edge(i + 1), false) + "," + std::to_string(h.counts[i]) + "\n";
    return out;
}

void CStatsDoc::serialize(std::ostream& out) const { out << text(); }

}  // namespace kovis::gui
