/*
 * Extends the region dialog with a colour block and a stretch block side by side. On OK the base
 * class checks the region first and then calls takeOptions, which can still refuse the colour
 * range; accepted choices are copied into the members that the getters read. setNeedsStretch is
 * also the reset, putting the colour, range and stretch controls back to their starting state.
 */
#include "gui/dataset/CSDataImageDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/colour/ColourOptions.h"
#include "gui/dataset/StretchOptions.h"

namespace kovis::gui {
namespace {

constexpr std::uint64_t kImageScaleLimit = 50;

// The "QA Data" group: part of the layout, but hidden and disabled; nothing reads it.
QGroupBox* MakeHiddenQaGroup(QWidget* parent) {
    auto* group = new QGroupBox(QStringLiteral("QA Data"), parent);
    auto* grid = new QGridLayout(group);
    const std::pair<int, const char*> checks[] = {{1047, "First QA Data"}, {1048, "Second QA Data"}};
    // The check boxes take 1047 and 1048, the buttons beside them 1045 and 1046.
    for (int i = 0; i < 2; ++i) {
        auto* check = new QCheckBox(QString::fromLatin1(checks[i].second), group);
        NameControl(check, checks[i].first);
        auto* setting = new QPushButton(QStringLiteral("Setting"), group);
        NameControl(setting, 1045 + i);
        grid->addWidget(check, i, 0);
        grid->addWidget(setting, i, 1);
    }
    group->setEnabled(false);
    group->setVisible(false);
    return group;
}

}  // namespace

CSDataImageDlg::CSDataImageDlg(QWidget* parent)
    : RegionDialog(136, QStringLiteral("ＳＤＡＴＡイメージ"), kImageScaleLimit, parent) {
    auto* row = new QHBoxLayout;
    m_colour = new ColourOptions(this);
    row->addWidget(m_colour);
    m_stretch = new StretchOptions(this);
    row->addWidget(m_stretch);
    optionsLayout()->addLayout(row);
    optionsLayout()->addWidget(MakeHiddenQaGroup(this));
    // Starts with "no stretch" disabled until the caller passes the flag of the actual dataset.
    setNeedsStretch(1);
}

void CSDataImageDlg::setNeedsStretch(int needsStretch) {
    m_colour->setChoice({});
    m_colour->setRange(std::nullopt);
    m_stretch->setNeedsStretch(needsStretch);
    m_stretch->setStretchType(0);
    m_stretch->setExcludeZero(false);
}

bool CSDataImageDlg::takeOptions() {
    // The range goes first because it is the one step that can fail; a refusal leaves the colour
    // map and stretch members unchanged.
    if (!m_colour->takeRange(m_range)) return false;
    m_colourMap = m_colour->choice();
    m_stretchType = m_stretch->stretchType();
    m_excludeZero = m_stretch->excludeZero();
    return true;
}

}  // namespace kovis::gui
