/*
 * Offers three exclusive stretch buttons and a check box; a button's index in m_types is the type
 * number that callers set and read.
 */
#include "gui/dataset/StretchOptions.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/dataset/RegionDialog.h"

namespace kovis::gui {

StretchOptions::StretchOptions(QWidget* parent) : QGroupBox(QStringLiteral("Stretch type"), parent) {
    auto* layout = new QVBoxLayout(this);
    const char* texts[] = {"min-max", "3 sigma", "no stretch"};
    // Reordering the texts would change what the type numbers mean to callers.
    for (int i = 0; i < 3; ++i) {
        m_types[i] = new QRadioButton(QString::fromLatin1(texts[i]), this);
        NameControl(m_types[i], 1009 + i);
        layout->addWidget(m_types[i]);
    }
    m_excludeZero = new QCheckBox(QStringLiteral("Excluding 0 value"), this);
    NameControl(m_excludeZero, 1033);
    layout->addWidget(m_excludeZero);
    m_types[0]->setChecked(true);
}

// Disabling does not uncheck: a checked "no stretch" would still be returned as 2, so callers set
// the type after this.
void StretchOptions::setNeedsStretch(int needsStretch) { m_types[2]->setEnabled(needsStretch == 0); }

void StretchOptions::setStretchType(int type) {
    // A number outside 0 to 2 is ignored and the current choice stays.
    if (type >= 0 && type < 3) m_types[type]->setChecked(true);
}

int StretchOptions::stretchType() const {
    for (int i = 0; i < 3; ++i)
        if (m_types[i]->isChecked()) return i;
    return 0;
}

void StretchOptions::setExcludeZero(bool exclude) { m_excludeZero->setChecked(exclude); }
bool StretchOptions::excludeZero() const { return m_excludeZero->isChecked(); }

}  // namespace kovis::gui
