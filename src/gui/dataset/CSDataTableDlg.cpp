/*
 * Adds number format options to the region dialog and enables those that suit the data.
 * setDataKind stores the kind and the scale flag, resets the controls and calls updateEnabling,
 * which also runs when the fixed-point button or the stored-values box toggles. On OK, takeOptions
 * turns the fields into a NumberFormat after the region has passed.
 */
#include "gui/dataset/CSDataTableDlg.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kovis::gui {

CSDataTableDlg::CSDataTableDlg(QWidget* parent)
    : RegionDialog(142, QStringLiteral("ＳＤＡＴＡ表形式"), 0, parent) {
    auto* row = new QHBoxLayout;
    m_styleGroup = new QGroupBox(QStringLiteral("実数表示スタイル"), this);
    NameControl(m_styleGroup, 1031);
    auto* radios = new QVBoxLayout(m_styleGroup);
    m_fixed = new QRadioButton(QStringLiteral("固定小数点"), m_styleGroup);
    m_exponent = new QRadioButton(QStringLiteral("浮動小数点"), m_styleGroup);
    NameControl(m_fixed, 1006);
    NameControl(m_exponent, 1007);
    radios->addWidget(m_fixed);
    radios->addWidget(m_exponent);
    row->addWidget(m_styleGroup);

    auto* digits = new QFormLayout;
    m_digits = makeEdit(1029);
    m_decimals = makeEdit(1030);
    digits->addRow(QStringLiteral("総桁数"), m_digits);
    digits->addRow(QStringLiteral("小数点以下桁数"), m_decimals);
    row->addLayout(digits);
    optionsLayout()->addLayout(row);
    // Shown only for datasets with scale_factor / add_offset: their stored integers on request.
    m_raw = new QCheckBox(QStringLiteral("格納値で表示 (scale_factor / add_offset を掛けない)"), this);
    NameControl(m_raw, 1040);
    optionsLayout()->addWidget(m_raw);

    // One of the two radio buttons is enough: they share a parent and exclude each other, so
    // checking the exponent form also toggles this one.
    connect(m_fixed, &QRadioButton::toggled, this, &CSDataTableDlg::updateEnabling);
    connect(m_raw, &QCheckBox::toggled, this, &CSDataTableDlg::updateEnabling);
    // Comes last because it writes to the controls created above; -1 starts the total digits at 8.
    setDataKind(ClassKind::Real, -1);
}

bool CSDataTableDlg::rawValues() const { return m_scaled && m_raw->isChecked(); }

void CSDataTableDlg::setDataKind(ClassKind kind, int defaultDigits, bool scaled) {
    // Both members are set before the controls change, because setChecked can trigger
    // updateEnabling, which reads them.
    m_kind = kind;
    m_scaled = scaled;
    m_raw->setChecked(false);
    m_raw->setVisible(scaled);
    m_fixed->setChecked(true);
    // Only a negative default is replaced by 8; a default of 0 is shown as 0.
    m_digits->setText(QString::number(defaultDigits < 0 ? 8 : defaultDigits));
    m_decimals->setText(QStringLiteral("3"));
    updateEnabling();
}

void CSDataTableDlg::updateEnabling() {
    // A scaled integer counts as real while the stored-values box is unticked; ticking it turns
    // the style and decimals off again. A string is not real, scaled or not.
    bool real = (m_kind != ClassKind::Integer && m_kind != ClassKind::String) ||
                (m_kind == ClassKind::Integer && m_scaled && !m_raw->isChecked());
    m_styleGroup->setEnabled(real);
    m_fixed->setEnabled(real);
    m_exponent->setEnabled(real);
    m_decimals->setEnabled(real);
    // The exponent form sizes itself; the total digits still set the field width.
    m_digits->setEnabled(m_fixed->isChecked());
}

bool CSDataTableDlg::takeOptions() {
    std::uint64_t digits = 0, decimals = 0;
    if (!takeUnsigned(m_digits, digits) || !takeUnsigned(m_decimals, decimals)) return false;
    // Clamped while still 64 bits wide: 4294967297 narrowed first would become 1 in a 32-bit int.
    // Larger entries are cut to kMaxFormatDigits without a prompt.
    m_format.totalDigits = static_cast<int>(std::min<std::uint64_t>(digits, kMaxFormatDigits));
    m_format.decimals = static_cast<int>(std::min<std::uint64_t>(decimals, kMaxFormatDigits));
    m_format.style = m_exponent->isChecked() ? 1 : 0;
    return true;
}

}  // namespace kovis::gui
