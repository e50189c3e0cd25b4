/*
 * Adds the stretch choices to the region dialog and copies them into members once the region has
 * passed, so the getters hold what OK accepted.
 */
#include "gui/dataset/CBgrImageDlg.h"

#include <QVBoxLayout>

#include "gui/dataset/StretchOptions.h"

namespace kovis::gui {

namespace {
constexpr std::uint64_t kImageScaleLimit = 50;
}  // namespace

CBgrImageDlg::CBgrImageDlg(QWidget* parent)
    : RegionDialog(140, QStringLiteral("BGRカラーイメージ"), kImageScaleLimit, parent) {
    m_stretch = new StretchOptions(this);
    optionsLayout()->addWidget(m_stretch);
    setNeedsStretch(0);
}

void CBgrImageDlg::setNeedsStretch(int needsStretch) {
    m_stretch->setNeedsStretch(needsStretch);
    // A flag of 1 has just disabled button 2, so the choice moves to 0; a flag of 0 gives 2.
    m_stretch->setStretchType(needsStretch ? 0 : 2);
    m_stretch->setExcludeZero(true);
}

bool CBgrImageDlg::takeOptions() {
    m_stretchType = m_stretch->stretchType();
    m_excludeZero = m_stretch->excludeZero();
    return true;
}

}  // namespace kovis::gui
