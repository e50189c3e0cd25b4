#pragma once
// The colour part of the single-image dialog: grey, rainbow or another colour map (reversible),
// and an optional range of data values with a log scale instead of the stretch.
#include <QGroupBox>
#include <optional>

#include "core/colour/ColourMap.h"
#include "core/colour/DisplayRange.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace kovis::gui {

class ColourOptions : public QWidget {
    Q_OBJECT
public:
    explicit ColourOptions(QWidget* parent = nullptr);

    void setChoice(const ColourMapChoice& choice);
    ColourMapChoice choice() const;
    // The range fields start empty (the stretch decides) unless given.
    void setRange(const std::optional<ValueRange>& range);
    // Fills the range fields without ticking the range box (what the stretch chose).
    void offerRange(const ValueRange& range);
    // Reads the range fields; false (prompt shown, field focused) when they do not make a range.
    bool takeRange(std::optional<ValueRange>& range);

    QRadioButton* greyButton() const { return m_grey; }
    QRadioButton* rainbowButton() const { return m_rainbow; }

private:
    void updateEnabling();

    QRadioButton *m_grey, *m_rainbow, *m_other;
    QComboBox* m_map;
    QCheckBox* m_reverse;
    QCheckBox* m_useRange;
    QLineEdit *m_min, *m_max;
    QCheckBox* m_log;
};

}  // namespace kovis::gui
