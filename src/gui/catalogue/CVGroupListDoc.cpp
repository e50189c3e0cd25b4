#include "gui/catalogue/CVGroupListDoc.h"

#include <iostream>

#include "core/strings/Messages.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/Paths.h"
#include "gui/image/WaitCursor.h"
#include "gui/shell/CPlivexApp.h"

namespace kovis::gui {
namespace {

// The parts a walk lost, a few lines of them: the tree shows the rest.
QString LostText(const std::vector<std::string>& lost) {
    constexpr std::size_t kShown = 8;
    QStringList lines;
    for (std::size_t i = 0; i < lost.size() && i < kShown; ++i) lines << DecodeUserText(lost[i]);
    if (lost.size() > kShown) lines << QStringLiteral("... (%1)").arg(lost.size());
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

bool CVGroupListDoc::LoadContents() {
    m_strCaption = QStringLiteral("VGroup : ") + m_strFile;
    const std::string path = ToCorePath(m_strFile);
    m_bOwnFormat = IsOwnFormatPath(path) ? 1 : 0;

    WalkResult walk;
    {
        WaitCursor wait;
        walk = WalkFile(path, std::cerr);
    }

    if (walk.cancelled) return false;
    *m_catalogue = std::move(walk.catalogue);
    if (!walk.opened) {
        ShowReadFailure(walk.failure);
        return false;
    }
    PlivexApp().m_pCatalogue = m_catalogue;
    if (!walk.lost.empty()) ShowMessage(msg::kWalkIncomplete, {LostText(walk.lost)});
    return true;
}

}  // namespace kovis::gui
