#pragma once
// The band-ratio dialog (110, "バンド間演算"): channels A and B, one of fourteen formulas, where
// the result goes, and the constant Val of the formulas that take one.
#include <QDialog>

#include "core/processing/BandRatio.h"

class QButtonGroup;
class QComboBox;
class QGridLayout;
class QLineEdit;

namespace kovis::gui {

class CRatioDlg : public QDialog {
    Q_OBJECT
public:
    explicit CRatioDlg(QWidget* parent = nullptr);

    // After OK: the choices, channels as display channels (the "Ｒ" buttons name the red byte).
    const RatioSettings& settings() const { return m_settings; }

    void accept() override;  // Val must read as a number

private:
    QButtonGroup* makeChannelRow(const QString& title, const int (&ids)[3], int checked, QGridLayout* grid, int row);
    void onFormulaChosen(int formula);

    RatioSettings m_settings;
    QButtonGroup *m_a = nullptr, *m_b = nullptr;
    QComboBox *m_formula = nullptr, *m_display = nullptr;
    QLineEdit* m_val = nullptr;
};

}  // namespace kovis::gui
