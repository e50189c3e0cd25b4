#include "gui/catalogue/CVGroupView.h"

#include "core/catalogue/BandText.h"
#include "core/strings/Messages.h"
#include "gui/catalogue/CVGroupListDoc.h"
#include "gui/catalogue/ColourBandDialogs.h"
#include "gui/framework/CommandIds.h"
#include "gui/framework/MainFrame.h"
#include "gui/framework/MessageBox.h"
#include "gui/shell/CPlivexApp.h"

namespace kovis::gui {

CVGroupView::CVGroupView() {
    commands().on(cmd::kTable, [this] { OnTable(); });
    commands().on(cmd::kImage, [this] { OnImage(); });
    commands().on(cmd::kColour, [this] { OnColour(); }, [this] { return ColourDialogAvailable(); });
    commands().on(cmd::kImagerProduct, [this] { OnImagerProduct(); });
}

CVGroupListDoc* CVGroupView::GetDocument() const { return static_cast<CVGroupListDoc*>(document()); }

void CVGroupView::HandOffFile() {
    CPlivexApp& app = PlivexApp();
    app.m_strFilePath = GetDocument()->m_strFile;
    app.m_pCatalogue = GetDocument()->m_catalogue;
}

// Table and image: the record's path and the file are handed off for any record; only a
// dataset opens a document.
void CVGroupView::HandOffSelected(int commandToPost) {
    const auto* record = static_cast<const ObjectEntry*>(selectedNode());
    if (!record) return;
    PlivexApp().m_strObjectPath = record->m_strPath;
    HandOffFile();
    if (record->m_nKind == ObjectEntry::kDataset) MainFrame()->postCommand(commandToPost);
}

void CVGroupView::OnTable() { HandOffSelected(cmd::kOpenTable); }

void CVGroupView::OnImage() { HandOffSelected(cmd::kOpenImage); }

bool CVGroupView::ColourDialogAvailable() const {
    const ColourBandDialogs& dialogs = ColourDialogs();
    return GetDocument() && GetDocument()->m_bOwnFormat == 1 ? bool(dialogs.chooseFromBandList)
                                                             : bool(dialogs.chooseFromDefinitionFiles);
}

void CVGroupView::OnColour() {
    CPlivexApp& app = PlivexApp();
    std::optional<ColourBandChoice> choice;
    if (GetDocument()->m_bOwnFormat == 1) {
        HandOffFile();  // the dialog's band lists read the catalogue through it
        choice = ColourDialogs().chooseFromBandList(this);
        if (!choice) return;
        app.m_nBandNo = choice->numbers;
    } else {
        choice = ColourDialogs().chooseFromDefinitionFiles();
        if (!choice) return;
        for (int band = 0; band < 3; ++band) {
            const std::size_t i = static_cast<std::size_t>(band);
            app.m_nBandNo[i] = FindBandNumber(*GetDocument()->m_catalogue, choice->texts[i]);
            app.m_strBandPath[i] = choice->texts[i];
        }
    }
    HandOffFile();
    for (std::size_t band = 0; band < 3; ++band) {
        const int refused = ParseBandRoles(choice->texts[band], app.m_nBandRole[band]);
        for (int i = 0; i < refused; ++i) ShowMessage(msg::kTooManyStars);
    }
    MainFrame()->postCommand(cmd::kOpenComposite);
}

void CVGroupView::OnImagerProduct() {
    HandOffFile();
    MainFrame()->postCommand(cmd::kOpenImagerProduct);
}

}  // namespace kovis::gui
