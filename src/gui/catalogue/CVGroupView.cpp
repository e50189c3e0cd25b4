#include "gui/catalogue/CVGroupView.h"

#include "core/catalogue/BandText.h"
#include "core/catalogue/ObjectReport.h"
#include "core/dataset/ReadFailure.h"
#include "core/image/ImageReading.h"
#include "core/strings/Messages.h"
#include "gui/catalogue/CMetaDataDoc.h"
#include "gui/catalogue/CVGroupListDoc.h"
#include "gui/catalogue/ColourBandDialogs.h"
#include "gui/framework/CommandIds.h"
#include "gui/framework/DocTemplate.h"
#include "gui/framework/MainFrame.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/Paths.h"
#include "gui/image/WaitCursor.h"
#include "gui/shell/CPlivexApp.h"

namespace kovis::gui {

constexpr int kMetaDataTemplate = 3;  // CMetaDataDoc, the third registered type

CVGroupView::CVGroupView() {
    commands().on(cmd::kTable, [this] { OnTable(); });
    commands().on(cmd::kImage, [this] { OnImage(); });
    commands().on(cmd::kColour, [this] { OnColour(); }, [this] { return ColourDialogAvailable(); });
    commands().on(cmd::kImagerProduct, [this] { OnImagerProduct(); });
    commands().on(cmd::kObjectInfo, [this] { OnObjectInfo(); });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        const auto* record = static_cast<const ObjectEntry*>(nodeOf(item));
        if (record && record->m_nKind == ObjectEntry::kGroup) ShowObjectInfo(ObjectPathOfItem(item));
    });
}

std::string ObjectPathOfItem(const QTreeWidgetItem* item) {
    const auto* record = static_cast<const ObjectEntry*>(CTTView::nodeOf(item));
    if (!record) return "/";
    if (record->m_nKind == ObjectEntry::kDataset) return record->m_strPath;
    std::string path;
    for (const QTreeWidgetItem* at = item; at; at = at->parent()) {
        const auto* group = static_cast<const ObjectEntry*>(CTTView::nodeOf(at));
        if (group) path = "/" + group->m_strPath + path;
    }
    return path;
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

void CVGroupView::OnObjectInfo() { ShowObjectInfo(ObjectPathOfItem(currentItem())); }

void CVGroupView::ShowObjectInfo(const std::string& objectPath) {
    const QString filePath = GetDocument()->m_strFile;
    std::string text;
    try {
        WaitCursor wait;
        hdf::HdfFile file = hdf::HdfFile::Open(filePath.toStdString());
        text = ObjectReport(file, filePath.toStdString(), objectPath);
    } catch (const hdf::HdfError& error) {
        ShowReadFailure(DescribeReadFailure(error));
        return;
    }
    DocTemplate* textType = PlivexApp().templateAt(kMetaDataTemplate);
    auto* document = textType ? qobject_cast<CMetaDataDoc*>(textType->openDocumentFile()) : nullptr;
    if (!document) return;
    document->showReport(DecodeUserText(text), DecodeUserText(objectPath) + QStringLiteral(" : ") + filePath);
}

void CVGroupView::OnImagerProduct() {
    HandOffFile();
    MainFrame()->postCommand(cmd::kOpenImagerProduct);
}

}  // namespace kovis::gui
