/*
 * Puts the colour and range fields into a dialog with OK and Cancel. The constructor fills the
 * fields from the caller's values, and accept() reads them back into the members that colourMap()
 * and range() return.
 */
#include "gui/colour/CColourMapDlg.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "gui/colour/ColourOptions.h"
#include "gui/dataset/RegionDialog.h"

namespace kovis::gui {

CColourMapDlg::CColourMapDlg(const ColourMapChoice& map, const std::optional<ValueRange>& range,
                             const LevelScale& shown, QWidget* parent)
    : QDialog(parent), m_map(map), m_range(range) {
    setObjectName(QStringLiteral("ColourMap"));
    setWindowTitle(QStringLiteral("カラーマップ"));
    auto* layout = new QVBoxLayout(this);
    m_options = new ColourOptions(this);
    m_options->setChoice(map);
    // Without a typed range the fields offer the range the stretch chose, the box unticked.
    m_options->setRange(range);
    // Has to follow setRange(), which clears both fields when there is no range.
    if (!range) m_options->offerRange({shown.lo, shown.hi, shown.logarithmic});
    layout->addWidget(m_options);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddOkCancelButtons(this, buttons);
    layout->addLayout(buttons);
}

void CColourMapDlg::accept() {
    // Returning without QDialog::accept() keeps the dialog open for a correction; takeRange() has
    // already shown the message.
    if (!m_options->takeRange(m_range)) return;
    m_map = m_options->choice();
    QDialog::accept();
}

}  // namespace kovis::gui
