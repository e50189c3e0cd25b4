/*
 * Walks an HDF5 file into the document's catalogue, first on loading and again on each refresh
 * command. Both ways walk into a local result and look at its flags before going on, so a
 * cancelled walk changes nothing. Loading also publishes the catalogue in the application's
 * hand-off state, while a refresh must carry the state of the tree views over from the old records
 * to the new ones.
 */
#include "gui/catalogue/CVGroupListDoc.h"

#include <iostream>

#include "core/strings/Messages.h"
#include "gui/catalogue/CTTView.h"
#include "gui/framework/CommandIds.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/Paths.h"
#include "gui/image/WaitCursor.h"
#include "gui/framework/Application.h"

namespace kovis::gui {
namespace {

// The parts a walk lost, a few lines of them: the tree shows the rest.
QString LostText(const std::vector<std::string>& lost) {
    // Ten lost parts give eight lines and then "... (10)": the number is the total, not the
    // remainder.
    constexpr std::size_t kShown = 8;
    QStringList lines;
    for (std::size_t i = 0; i < lost.size() && i < kShown; ++i) lines << DecodeUserText(lost[i]);
    if (lost.size() > kShown) lines << QStringLiteral("... (%1)").arg(lost.size());
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

CVGroupListDoc::CVGroupListDoc() { commands().on(cmd::kRefresh, [this] { Refresh(); }); }

bool CVGroupListDoc::LoadContents() {
    m_strCaption = QStringLiteral("VGroup : ") + m_strFile;
    const std::string path = ToCorePath(m_strFile);
    m_bOwnFormat = IsOwnFormatPath(path) ? 1 : 0;

    WalkResult walk;
    {
        // The block ends the wait cursor before a message can be shown.
        WaitCursor wait;
        walk = WalkFile(path, std::cerr);
    }

    if (walk.cancelled) return false;
    *m_catalogue = std::move(walk.catalogue);
    if (!walk.opened) {
        ShowReadFailure(walk.failure);
        return false;
    }
    // Changes a copy of the current state, so its other fields keep their values.
    HandOff state = TheApp().handOff();
    state.catalogue = m_catalogue;
    TheApp().setHandOff(state);
    // An incomplete walk still counts as loaded; the user is only told what is absent.
    if (!walk.lost.empty()) ShowMessage(msg::kWalkIncomplete, {LostText(walk.lost)});
    return true;
}

void CVGroupListDoc::Refresh() {
    WalkResult walk;
    {
        WaitCursor wait;
        walk = WalkFile(ToCorePath(m_strFile), std::cerr);
    }
    if (walk.cancelled) return;
    if (!walk.opened) {
        ShowReadFailure(walk.failure);
        return;
    }
    // The states are taken while the records they name still exist; in place, so that the
    // application's reference to this catalogue stays valid.
    std::vector<std::pair<CTTView*, CTTView::TreeState>> trees;
    for (View* view : views())
        if (auto* tree = dynamic_cast<CTTView*>(view)) trees.emplace_back(tree, tree->saveState());
    *m_catalogue = std::move(walk.catalogue);
    for (auto& [tree, state] : trees) tree->reload(state);
    // Runs as a second loop so that no view is notified before all the trees have been rebuilt.
    for (auto& [tree, state] : trees) tree->treeReloaded();
    if (!walk.lost.empty()) ShowMessage(msg::kWalkIncomplete, {LostText(walk.lost)});
}

}  // namespace kovis::gui
