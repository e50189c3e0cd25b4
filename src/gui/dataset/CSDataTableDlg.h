#pragma once
// Dialog 142 "ＳＤＡＴＡ表形式": the region of a table and its number format.
#include "gui/dataset/RegionDialog.h"
#include "core/table/CellFormat.h"
#include "core/table/TableValues.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QRadioButton;

namespace kovis::gui {

class CSDataTableDlg : public RegionDialog {
    Q_OBJECT
public:
    explicit CSDataTableDlg(QWidget* parent = nullptr);

    // The dataset's class decides which number options apply: integers and strings only take the
    // total digits. `defaultDigits` below 0 starts the total digits at 8. `scaled`: the dataset's
    // scale_factor / add_offset make its integers physical reals, unless "stored values" is ticked.
    void setDataKind(ClassKind kind, int defaultDigits, bool scaled = false);
    // True when the stored values are to be shown instead of the physical ones.
    bool rawValues() const;

    // Valid after the dialog was accepted.
    const NumberFormat& numberFormat() const { return m_format; }

protected:
    bool takeOptions() override;

private:
    void updateEnabling();

    ClassKind m_kind = ClassKind::Real;
    bool m_scaled = false;
    QCheckBox* m_raw;
    NumberFormat m_format;
    QGroupBox* m_styleGroup;
    QRadioButton *m_fixed, *m_exponent;
    QLineEdit *m_digits, *m_decimals;
};

}  // namespace kovis::gui
