/*
 * Offers the choice of a colour map and of an optional range of data values, as fields that a
 * dialog can embed. setChoice() and setRange() fill the fields, and choice() and takeRange() read
 * them back. The widgets themselves hold the state, so nothing typed is checked until takeRange()
 * is called. The toggled signals of the buttons keep the dependent fields enabled or disabled to
 * match.
 */
#include "gui/colour/ColourOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/strings/Messages.h"
#include "gui/dataset/RegionDialog.h"
#include "gui/framework/MessageBox.h"

namespace kovis::gui {
namespace {

// Control numbers of the colour and range fields (beside the dialog's own 1006 and 1007).
enum : int {
    kOtherMap = 1250,
    kMapCombo = 1251,
    kReverse = 1252,
    kUseRange = 1253,
    kRangeMin = 1254,
    kRangeMax = 1255,
    kLogScale = 1256,
};

// Empty text fails the conversion; "nan" and "inf" pass it, so the finite test is what refuses
// them.
bool ReadNumber(QLineEdit* edit, double& value) {
    bool ok = false;
    value = edit->text().trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

// Keeps ten significant digits, so 1234567.891234 is shown as 1234567.891, and an unedited field
// is read back with that precision.
QString NumberText(double value) { return QString::number(value, 'g', 10); }

}  // namespace

ColourOptions::ColourOptions(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The three radio buttons share this box as their parent, which is what makes Qt keep them
    // exclusive.
    auto* colour = new QGroupBox(QStringLiteral("Color style"), this);
    auto* radios = new QGridLayout(colour);
    m_grey = new QRadioButton(QStringLiteral("Gray scale"), colour);
    m_rainbow = new QRadioButton(QStringLiteral("Rainbow color"), colour);
    m_other = new QRadioButton(QStringLiteral("Color map"), colour);
    m_map = new QComboBox(colour);
    // Grey and rainbow have their own buttons and stay out of the list. Each entry carries its map
    // id as data, so reading the choice back does not depend on the order of the entries.
    for (ColourMapId id : AllColourMaps())
        if (id != ColourMapId::Grey && id != ColourMapId::Rainbow)
            m_map->addItem(QString::fromStdString(ColourMapName(id)), static_cast<int>(id));
    m_reverse = new QCheckBox(QStringLiteral("Reverse"), colour);
    NameControl(m_grey, 1006);
    NameControl(m_rainbow, 1007);
    NameControl(m_other, kOtherMap);
    NameControl(m_map, kMapCombo);
    NameControl(m_reverse, kReverse);
    radios->addWidget(m_grey, 0, 0);
    radios->addWidget(m_rainbow, 1, 0);
    radios->addWidget(m_other, 2, 0);
    radios->addWidget(m_map, 2, 1);
    radios->addWidget(m_reverse, 3, 0, 1, 2);
    layout->addWidget(colour);

    auto* range = new QGroupBox(QStringLiteral("Range"), this);
    auto* grid = new QGridLayout(range);
    m_useRange = new QCheckBox(QStringLiteral("Data values (instead of the stretch)"), range);
    m_min = new QLineEdit(range);
    m_max = new QLineEdit(range);
    m_log = new QCheckBox(QStringLiteral("Log scale"), range);
    NameControl(m_useRange, kUseRange);
    NameControl(m_min, kRangeMin);
    NameControl(m_max, kRangeMax);
    NameControl(m_log, kLogScale);
    grid->addWidget(m_useRange, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Min"), range), 1, 0);
    grid->addWidget(m_min, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Max"), range), 1, 2);
    grid->addWidget(m_max, 1, 3);
    grid->addWidget(m_log, 2, 0, 1, 4);
    layout->addWidget(range);

    // The casts give the list a single element type, without which the loop could not deduce one.
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(m_grey), static_cast<QAbstractButton*>(m_rainbow),
                                    static_cast<QAbstractButton*>(m_other), static_cast<QAbstractButton*>(m_useRange)})
        connect(button, &QAbstractButton::toggled, this, [this] { updateEnabling(); });
    m_grey->setChecked(true);
    updateEnabling();
}

// Disabled fields keep their contents, so ticking the box again brings the earlier numbers back.
void ColourOptions::updateEnabling() {
    m_map->setEnabled(m_other->isChecked());
    for (QWidget* field : {static_cast<QWidget*>(m_min), static_cast<QWidget*>(m_max), static_cast<QWidget*>(m_log)})
        field->setEnabled(m_useRange->isChecked());
}

void ColourOptions::setChoice(const ColourMapChoice& choice) {
    if (choice.id == ColourMapId::Grey) m_grey->setChecked(true);
    else if (choice.id == ColourMapId::Rainbow) m_rainbow->setChecked(true);
    else {
        m_other->setChecked(true);
        // A map that is not in the list gives index -1, which clears the selection; choice()
        // checks for that.
        m_map->setCurrentIndex(m_map->findData(static_cast<int>(choice.id)));
    }
    m_reverse->setChecked(choice.reversed);
    updateEnabling();
}

// With the grey button on, or with no map selected in the list, the id stays at the default of
// ColourMapChoice.
ColourMapChoice ColourOptions::choice() const {
    ColourMapChoice choice;
    choice.reversed = m_reverse->isChecked();
    if (m_rainbow->isChecked()) choice.id = ColourMapId::Rainbow;
    else if (m_other->isChecked() && m_map->currentIndex() >= 0)
        choice.id = static_cast<ColourMapId>(m_map->currentData().toInt());
    return choice;
}

// Without a range this unticks the box and empties both fields.
void ColourOptions::setRange(const std::optional<ValueRange>& range) {
    m_useRange->setChecked(range.has_value());
    m_min->setText(range ? NumberText(range->lo) : QString());
    m_max->setText(range ? NumberText(range->hi) : QString());
    m_log->setChecked(range && range->logarithmic);
    updateEnabling();
}

// Leaves the tick box alone: the numbers are only a proposal and count once the user ticks it.
void ColourOptions::offerRange(const ValueRange& range) {
    m_min->setText(NumberText(range.lo));
    m_max->setText(NumberText(range.hi));
    m_log->setChecked(range.logarithmic);
}

// Returns true with an empty range when the box is not ticked, and true with the typed range when
// it is valid. On false the user has been told, the focus is on the field to correct and `range`
// is empty.
bool ColourOptions::takeRange(std::optional<ValueRange>& range) {
    range.reset();
    if (!m_useRange->isChecked()) return true;
    ValueRange typed;
    typed.logarithmic = m_log->isChecked();
    // Stops at the first unreadable field, so the maximum is not read when the minimum is bad; the
    // comparison below therefore runs only if both were read.
    QLineEdit* bad = !ReadNumber(m_min, typed.lo) ? m_min : !ReadNumber(m_max, typed.hi) ? m_max : nullptr;
    // Only equal bounds are refused here; a minimum of 5 with a maximum of 1 passes.
    if (!bad && typed.lo == typed.hi) bad = m_max;
    if (bad) {
        ShowMessage(msg::kPromptValueRange);
        bad->setFocus();
        bad->selectAll();
        return false;
    }
    // A logarithm needs both bounds above zero. With 0 and 10 the focus goes to the minimum, with
    // 1 and -5 to the maximum.
    if (typed.logarithmic && !(typed.lo > 0.0 && typed.hi > 0.0)) {
        ShowMessage(msg::kPromptLogRange);
        (typed.lo > 0.0 ? m_max : m_min)->setFocus();
        return false;
    }
    range = typed;
    return true;
}

}  // namespace kovis::gui
