#pragma once
#include <QComboBox>
#include <cstdint>
#include <optional>
#include <vector>

namespace kovis::gui {

// The band combo of the own-format colour dialog: the bands of the current catalogue under their
// numbers. The user picks one or types a number; the result is a band's catalogue number.
class BandList : public QComboBox {
public:
    explicit BandList(QWidget* parent = nullptr);

    // Rebuilds the list from the current catalogue (the hand-off state). `existing` non-zero lists
    // the bands the catalogue holds, the only kind of list there is; `classMask` admits value
    // classes (1 byte, 2 unsigned 16-bit, 4 real; 0xFFFF all).
    void Fill(int existing, int classMask);
    // Selects the band `number`; otherwise clears the choice and shows "UNKOWN BAND".
    void SelectBand(int number);
    // The catalogue number of the chosen band; for a typed text, the number of the band it names,
    // or the typed number itself; -1 when the text is empty.
    int GetSelectedItemData() const;
    // The catalogue number of the band the list holds for the choice or the typed number; nothing
    // when the list holds no such band (a typed number is never taken for a catalogue number).
    std::optional<int> ChosenBand() const;

    const std::vector<std::uint8_t>& numbers() const { return m_numbers; }

private:
    std::vector<std::uint8_t> m_numbers;  // band number of each item, in item order
};

}  // namespace kovis::gui
