#pragma once
// Dialog 136 "ＳＤＡＴＡイメージ": region, scale (1..50), colour style and stretch of one dataset
// shown as an image.
#include "gui/dataset/RegionDialog.h"

class QGroupBox;
class QRadioButton;

namespace kovis::gui {

class StretchOptions;

class CSDataImageDlg : public RegionDialog {
    Q_OBJECT
public:
    explicit CSDataImageDlg(QWidget* parent = nullptr);

    // NeedsStretch of the dataset's element type: nonzero disables "no stretch".
    void setNeedsStretch(int needsStretch);

    // Valid after the dialog was accepted.
    int colourStyle() const { return m_colourStyle; }  // 0 grey scale, 1 rainbow
    int stretchType() const { return m_stretchType; }  // 0 min-max, 1 3 sigma, 2 no stretch
    bool excludeZero() const { return m_excludeZero; }

protected:
    bool takeOptions() override;

private:
    QRadioButton *m_grey, *m_rainbow;
    StretchOptions* m_stretch;
    int m_colourStyle = 0;
    int m_stretchType = 0;
    bool m_excludeZero = false;
};

}  // namespace kovis::gui
