#pragma once
// Dialog 140 "BGRカラーイメージ": region, scale (1..50) and stretch of a colour composite.
#include "gui/dataset/RegionDialog.h"

namespace kovis::gui {

class StretchOptions;

class CBgrImageDlg : public RegionDialog {
    Q_OBJECT
public:
    explicit CBgrImageDlg(QWidget* parent = nullptr);

    // 1 when any of the three channels needs stretching (NeedsStretch of its element type):
    // the dialog then starts at "min-max" with "no stretch" disabled; otherwise at "no stretch".
    void setNeedsStretch(int needsStretch);

    // Valid after the dialog was accepted.
    int stretchType() const { return m_stretchType; }  // 0 min-max, 1 3 sigma, 2 no stretch
    bool excludeZero() const { return m_excludeZero; }

protected:
    bool takeOptions() override;

private:
    StretchOptions* m_stretch;
    int m_stretchType = 2;
    bool m_excludeZero = true;
};

}  // namespace kovis::gui
