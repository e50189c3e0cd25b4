/*
 * Fills an editable combo with the current catalogue's bands and turns the choice or the typed
 * text back into a number. Fill keeps m_numbers parallel to the items, so an index found in one
 * addresses the other; SelectBand and ChosenBand both rely on that.
 */
#include "gui/bands/BandList.h"

#include <QLineEdit>

#include "core/bands/BandListItems.h"
#include "core/catalogue/ObjectCatalogue.h"
#include "gui/framework/Application.h"

namespace kovis::gui {

BandList::BandList(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    // Enter on a typed text must not add an item, as it would have no entry in m_numbers.
    setInsertPolicy(QComboBox::NoInsert);
    setDuplicatesEnabled(true);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(24);
}

void BandList::Fill(int existing, int classMask) {
    clear();
    m_numbers.clear();
    std::shared_ptr<const ObjectCatalogue> catalogue = TheApp().handOff().catalogue;
    // Both lists are already empty here, so without a catalogue no earlier band remains.
    if (!existing || !catalogue) return;
    for (const BandListItem& item : CollectBandListItems(*catalogue, classMask)) {
        m_numbers.push_back(item.number);
        addItem(QString::fromStdString(item.text), item.catalogueNumber);
    }
}

void BandList::SelectBand(int number) {
    for (std::size_t i = 0; i < m_numbers.size(); ++i) {
        if (m_numbers[i] != number) continue;
        const int index = findText(itemText(static_cast<int>(i)), Qt::MatchStartsWith);
        setCurrentIndex(index);
        return;
    }
    // The index goes first: setting it to -1 also empties the edit.
    setCurrentIndex(-1);
    setEditText(QStringLiteral("UNKOWN BAND"));
}

int BandList::GetSelectedItemData() const {
    if (std::optional<int> band = ChosenBand()) return *band;
    const QString text = currentText();
    return text.isEmpty() ? -1 : TypedBandNumber(text.toStdString());
}

std::optional<int> BandList::ChosenBand() const {
    // An item counts as chosen only while the edit still shows its text; typing over it makes
    // the typed text the answer.
    const int index = currentIndex();
    if (index >= 0 && currentText() == itemText(index)) return itemData(index).toInt();
    const QString text = currentText();
    if (text.isEmpty()) return std::nullopt;
    const int value = TypedBandNumber(text.toStdString());
    // With m_numbers {3, 5, 9}, a typed 5 stops at i = 1 and returns item 1's data, not 5.
    for (std::size_t i = 0; i < m_numbers.size(); ++i)
        if (m_numbers[i] == value) return itemData(static_cast<int>(i)).toInt();
    return std::nullopt;
}

}  // namespace kovis::gui
