#pragma once
// The "Stretch type" radio group (1009 "min-max", 1010 "3 sigma", 1011 "no stretch") and the
// "Excluding 0 value" check box (1033) of the image region dialogs 140 and 136.
#include <QGroupBox>

class QCheckBox;
class QRadioButton;

namespace kovis::gui {

class StretchOptions : public QGroupBox {
    Q_OBJECT
public:
    explicit StretchOptions(QWidget* parent);

    // A nonzero needs-stretch flag disables "no stretch", so data that are not unsigned bytes are
    // always stretched.
    void setNeedsStretch(int needsStretch);
    void setStretchType(int type);  // 0 min-max, 1 3 sigma, 2 no stretch
    int stretchType() const;
    void setExcludeZero(bool exclude);
    bool excludeZero() const;

private:
    QRadioButton* m_types[3];
    QCheckBox* m_excludeZero;
};

}  // namespace kovis::gui
