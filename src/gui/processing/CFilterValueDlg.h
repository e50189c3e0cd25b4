#pragma once
// The value dialogs of the filtering dialog, both captioned "Filtering Value": 106 types a 3 x 3
// kernel, 108 a 5 x 5 one, each with its offset and scale.
#include <QDialog>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

class QLineEdit;

namespace kovis::gui {

class CFilterValueDlg : public QDialog {
    Q_OBJECT
public:
    void setValues(std::int32_t offset, std::int32_t scale, std::span<const std::int32_t> coefficients);
    // After OK: what was typed.
    std::int32_t offset() const { return m_offset; }
    std::int32_t scale() const { return m_scale; }

    // Every edit must read as an integer; a scale of 0 is refused, since nothing can be divided by it.
    void accept() override;

protected:
    // `cellIds`: the edits' control numbers row by row, top row first.
    CFilterValueDlg(int resource, int size, std::span<const int> cellIds, QWidget* parent);
    std::vector<std::int32_t> m_coefficients;  // row by row

private:
    std::int32_t m_offset = 0, m_scale = 1;
    std::vector<QLineEdit*> m_cells;
    QLineEdit *m_offsetEdit = nullptr, *m_scaleEdit = nullptr;
};

class CFilter3x3Dlg : public CFilterValueDlg {
    Q_OBJECT
public:
    explicit CFilter3x3Dlg(QWidget* parent = nullptr);
    std::array<std::int32_t, 9> values() const;
};

class CFilter5x5Dlg : public CFilterValueDlg {
    Q_OBJECT
public:
    explicit CFilter5x5Dlg(QWidget* parent = nullptr);
    std::array<std::int32_t, 25> values() const;
};

}  // namespace kovis::gui
