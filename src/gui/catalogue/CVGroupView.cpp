#include "gui/catalogue/CVGroupView.h"

#include <QKeyEvent>
#include <QMdiArea>
#include <QTextDocument>
#include <functional>
#include <optional>

#include "core/catalogue/BandText.h"
#include "core/catalogue/ObjectReport.h"
#include "core/dataset/ReadFailure.h"
#include "core/image/ImageReading.h"
#include "core/strings/Messages.h"
#include "core/types/ElementType.h"
#include "gui/catalogue/CMetaDataDoc.h"
#include "gui/catalogue/CVGroupListDoc.h"
#include "gui/catalogue/ColourBandDialogs.h"
#include "gui/browsing/AttributePanel.h"
#include "gui/framework/Application.h"
#include "gui/framework/ChildFrame.h"
#include "gui/framework/CommandIds.h"
#include "gui/framework/DocTemplate.h"
#include "gui/framework/MainFrame.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/Paths.h"
#include "gui/image/WaitCursor.h"

namespace kovis::gui {

constexpr int kMetaDataTemplate = 3;  // CMetaDataDoc, the third registered type

namespace {

const ObjectEntry* LinkOf(const TreeNode* node) {
    const auto* record = static_cast<const ObjectEntry*>(node);
    return record && record->m_nKind == ObjectEntry::kLink ? record : nullptr;
}

// The metadata window titled `caption`, brought forward when one unchanged already shows it;
// `report` gives its text otherwise (nothing: the window is not opened, the failure is said).
void ShowReportWindow(const QString& caption, const std::function<std::optional<std::string>()>& report) {
    if (CMainFrame* frame = MainFrame()) {
        for (CChildFrame* child : frame->childFrames()) {
            auto* shown = child->view() ? qobject_cast<CMetaDataDoc*>(child->view()->document()) : nullptr;
            if (shown && shown->title() == caption && !shown->text()->isModified() && shown->pathName().isEmpty()) {
                frame->mdiArea()->setActiveSubWindow(child);
                return;
            }
        }
    }
    const std::optional<std::string> text = report();
    if (!text) return;
    DocTemplate* textType = nullptr;
    for (DocTemplate* type : TheApp().templates())
        if (type->order() == kMetaDataTemplate) textType = type;
    auto* document = textType ? qobject_cast<CMetaDataDoc*>(textType->openDocumentFile()) : nullptr;
    if (!document) return;
    document->showReport(DecodeUserText(*text), caption);
}

QString ReportCaption(const QString& filePath, const std::string& objectPath) {
    return DecodeUserText(objectPath) + QStringLiteral(" : ") + filePath;
}

void ShowLinkInfoWindow(const QString& filePath, const ObjectEntry& link) {
    const std::string text = LinkReport(link, filePath.toStdString());
    ShowReportWindow(ReportCaption(filePath, link.m_strPath), [&] { return std::optional<std::string>(text); });
}

}  // namespace

CVGroupView::CVGroupView() {
    // A link is listed, never followed: there is no dataset behind it to show.
    const auto notOnLink = [this] { return !LinkOf(selectedNode()); };
    commands().on(cmd::kTable, [this] { OnTable(); }, notOnLink);
    commands().on(cmd::kImage, [this] { OnImage(); }, notOnLink);
    commands().on(cmd::kColour, [this] { OnColour(); }, [this] { return ColourDialogAvailable(); });
    commands().on(cmd::kImagerProduct, [this] { OnImagerProduct(); });
    commands().on(cmd::kObjectInfo, [this] { OnObjectInfo(); });
    // A double click on a group only opens or closes it (the tree does that by itself).
    connect(this, &QTreeWidget::itemDoubleClicked, this, &CVGroupView::OpenDefaultView);
    // The attribute panel follows the current item of the active tree.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (MainFrame() && MainFrame()->activeView() == this) {
            FollowInPanel(item);
            RefreshCommands();
        }
    });
}

void CVGroupView::onInitialUpdate() {
    CTTView::onInitialUpdate();
    if (fileItem()) setCurrentItem(fileItem());
    if (CChildFrame* own = frame())
        connect(own, &QMdiSubWindow::aboutToActivate, this, [this] { FollowInPanel(currentItem()); });
    FollowInPanel(currentItem());
}

void CVGroupView::treeReloaded() {
    CTTView::treeReloaded();
    // The current object may be the one it was, with other attributes or extents now.
    if (AttributePanel* panel = AttributePanel::Of(MainFrame()); panel && MainFrame()->activeView() == this) {
        panel->forget();
        FollowInPanel(currentItem());
    }
}

void CVGroupView::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QTreeWidgetItem* item = currentItem();
    const Qt::KeyboardModifiers others = event->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
    if (!enter || !item || others.toInt() != 0) {
        CTTView::keyPressEvent(event);
        return;
    }
    event->accept();
    const auto* record = static_cast<const ObjectEntry*>(nodeOf(item));
    if (record && record->m_nKind == ObjectEntry::kDataset) OpenDefaultView(item);
    else if (item->childCount() > 0) item->setExpanded(!item->isExpanded());
}

void CVGroupView::OpenDefaultView(QTreeWidgetItem* item) {
    const auto* record = static_cast<const ObjectEntry*>(nodeOf(item));
    if (!record || record->m_nKind != ObjectEntry::kDataset) return;
    if (currentItem() != item) setCurrentItem(item);
    const bool text = record->m_nType >= element::StrNullTerm && record->m_nType <= element::StrSpacePad;
    // The image command shows a list as its line plot; a one-element list shows its value in the
    // tree already, as a scalar does, and opens as a table like one.
    const bool list = record->m_extent.size() == 1 && record->m_extent[0] > 1;
    if ((record->m_extent.size() >= 2 || list) && !text) OnImage();
    else OnTable();
}

std::string ObjectPathOfItem(const QTreeWidgetItem* item) {
    std::string path = CTTView::pathOf(item);
    return path.empty() ? std::string("/") : path;
}

CVGroupListDoc* CVGroupView::GetDocument() const { return static_cast<CVGroupListDoc*>(document()); }

HandOff CVGroupView::FileHandOff() const {
    // Fields this command does not set keep what the last command left in them.
    HandOff value = TheApp().handOff();
    value.filePath = GetDocument()->m_strFile;
    value.catalogue = GetDocument()->m_catalogue;
    return value;
}

void CVGroupView::HandOffFile() { TheApp().setHandOff(FileHandOff()); }

// Table and image: the record's path and the file are handed off for any record; only a
// dataset opens a document.
void CVGroupView::HandOffSelected(int commandToPost) {
    const auto* record = static_cast<const ObjectEntry*>(selectedNode());
    if (!record) return;
    HandOff value = FileHandOff();
    value.objectPath = record->m_strPath;
    TheApp().setHandOff(value);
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
    std::optional<ColourBandChoice> choice;
    if (GetDocument()->m_bOwnFormat == 1) {
        HandOffFile();  // the dialog's band lists read the catalogue through it
        choice = ColourDialogs().chooseFromBandList(this);
        if (!choice) return;
    } else {
        choice = ColourDialogs().chooseFromDefinitionFiles();
        if (!choice) return;
    }
    HandOff value = FileHandOff();
    if (GetDocument()->m_bOwnFormat == 1) {
        value.bandNumbers = choice->numbers;
    } else {
        for (std::size_t band = 0; band < 3; ++band) {
            value.bandNumbers[band] = FindBandNumber(*GetDocument()->m_catalogue, choice->texts[band]);
            value.bandTexts[band] = choice->texts[band];
        }
    }
    for (std::size_t band = 0; band < 3; ++band) {
        const int refused = ParseBandRoles(choice->texts[band], value.bandRoles[band]);
        for (int i = 0; i < refused; ++i) ShowMessage(msg::kTooManyStars);
    }
    TheApp().setHandOff(value);
    MainFrame()->postCommand(cmd::kOpenComposite);
}

void CVGroupView::OnObjectInfo() {
    const QString filePath = GetDocument()->m_strFile;
    if (const ObjectEntry* link = LinkOf(nodeOf(currentItem()))) ShowLinkInfoWindow(filePath, *link);
    else ShowObjectInfoWindow(filePath, ObjectPathOfItem(currentItem()));
}

void ShowObjectInfoWindow(const QString& filePath, const std::string& objectPath) {
    ShowReportWindow(ReportCaption(filePath, objectPath), [&]() -> std::optional<std::string> {
        try {
            WaitCursor wait;
            hdf::HdfFile file = hdf::HdfFile::Open(filePath.toStdString());
            return ObjectReport(file, filePath.toStdString(), objectPath);
        } catch (const hdf::HdfError& error) {
            ShowReadFailure(DescribeReadFailure(error));
            return std::nullopt;
        }
    });
}

void CVGroupView::FollowInPanel(QTreeWidgetItem* item) {
    AttributePanel* panel = AttributePanel::Of(MainFrame());
    if (!panel || !GetDocument()) return;
    const std::string objectPath = ObjectPathOfItem(item);
    const QString filePath = GetDocument()->m_strFile;
    const QString caption = ReportCaption(filePath, objectPath);
    if (const ObjectEntry* link = LinkOf(nodeOf(item))) {
        // The panel says what the link points to; the target itself is not opened.
        const std::string text = LinkReport(*link, filePath.toStdString());
        panel->showText(filePath, objectPath, caption, DecodeUserText(text));
        panel->setWindowOpener([filePath, caption, text] {
            ShowReportWindow(caption, [&] { return std::optional<std::string>(text); });
        });
        return;
    }
    panel->follow(filePath, objectPath, caption);
    panel->setWindowOpener([filePath, objectPath] { ShowObjectInfoWindow(filePath, objectPath); });
}

void CVGroupView::OnImagerProduct() {
    HandOffFile();
    MainFrame()->postCommand(cmd::kOpenImagerProduct);
}

}  // namespace kovis::gui
