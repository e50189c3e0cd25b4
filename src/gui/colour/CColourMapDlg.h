#pragma once
// The picture's "カラーマップ..." dialog: another colour map for the display values, or a range
// of data values (with a log scale) that the picture is made with instead of the stretch.
#include <QDialog>
#include <optional>

#include "core/colour/ColourMap.h"
#include "core/colour/DisplayRange.h"

namespace kovis::gui {

class ColourOptions;

class CColourMapDlg : public QDialog {
    Q_OBJECT
public:
    // `range`: the range typed before, if any; `shown`: what the display values stand for now,
    // offered in the range fields (the stretch statistics' range when nothing was typed).
    CColourMapDlg(const ColourMapChoice& map, const std::optional<ValueRange>& range, const LevelScale& shown,
                  QWidget* parent = nullptr);
    ColourMapChoice colourMap() const { return m_map; }
    std::optional<ValueRange> range() const { return m_range; }
    void accept() override;

private:
    ColourOptions* m_options;
    ColourMapChoice m_map;
    std::optional<ValueRange> m_range;
};

}  // namespace kovis::gui
