/*
 * Holds one series, announces its replacement through dataChanged so that a view can redraw, and
 * streams it as text through a SafeFileWriter.
 */
#include "gui/plots/CPlotDoc.h"

#include "core/io/SafeFileWriter.h"
#include "core/stats/SeriesText.h"
#include "gui/framework/CommandIds.h"
#include "gui/framework/MainFrame.h"

namespace kovis::gui {

CPlotDoc::CPlotDoc(PlotData data) : m_data(std::move(data)) {
    commands().on(cmd::kSaveFile, [] { MainFrame()->postCommand(cmd::kFileSaveAs); });
}

void CPlotDoc::replaceData(PlotData data) {
    m_data = std::move(data);
    emit dataChanged();
}

bool CPlotDoc::writeFile(const std::string& path, std::string& error) const {
    SafeFileWriter writer(path);
    // The lambda's false return reports a failed write; commit() then decides the result and
    // error() supplies the message.
    WriteSeriesText(m_data.x, m_data.y, m_data.singlePrecision, [&](std::string_view chunk) {
        writer.write(chunk);
        return writer.ok();
    });
    if (writer.commit()) return true;
    error = writer.error();
    return false;
}

}  // namespace kovis::gui
