#pragma once
// Dialog 136 "ＳＤＡＴＡイメージ": region, scale (1..50), colour style and stretch of one dataset
// shown as an image.
#include <optional>

#include "core/colour/ColourMap.h"
#include "core/colour/DisplayRange.h"
#include "gui/dataset/RegionDialog.h"

class QGroupBox;
class QRadioButton;

namespace kovis::gui {

class ColourOptions;
class StretchOptions;

class CSDataImageDlg : public RegionDialog {
    Q_OBJECT
public:
    explicit CSDataImageDlg(QWidget* parent = nullptr);

    // NeedsStretch of the dataset's element type: nonzero disables "no stretch".
    void setNeedsStretch(int needsStretch);

    // Valid after the dialog was accepted.
    int colourStyle() const { return m_colourMap.id == ColourMapId::Rainbow ? 1 : 0; }  // 0 grey, 1 rainbow
    ColourMapChoice colourMap() const { return m_colourMap; }
    std::optional<ValueRange> range() const { return m_range; }
    int stretchType() const { return m_stretchType; }  // 0 min-max, 1 3 sigma, 2 no stretch
    bool excludeZero() const { return m_excludeZero; }

protected:
    bool takeOptions() override;

private:
    ColourOptions* m_colour;
    StretchOptions* m_stretch;
    ColourMapChoice m_colourMap;
    std::optional<ValueRange> m_range;
    int m_stretchType = 0;
    bool m_excludeZero = false;
};

}  // namespace kovis::gui
