#pragma once
// A plot window's document: the series it shows. Saving (57603, 57604) writes it as
// "position,value" lines, as `kovis profile` does. A spectrum that follows the mouse replaces
// its series as the mouse moves.
#include "gui/framework/Document.h"
#include "gui/plots/PlotData.h"

namespace kovis::gui {

class CPlotDoc : public Document {
    Q_OBJECT
public:
    explicit CPlotDoc(PlotData data);

    const PlotData& data() const { return m_data; }
    void replaceData(PlotData data);
    bool writeFile(const std::string& path, std::string& error) const override;

signals:
    void dataChanged();

private:
    PlotData m_data;
};

}  // namespace kovis::gui
