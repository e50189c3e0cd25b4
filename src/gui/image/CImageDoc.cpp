#include "gui/image/CImageDoc.h"

#include "gui/framework/InputFiles.h"
#include "core/dataset/InfoText.h"
#include "gui/dataset/CDimensionDlg.h"
#include "gui/dataset/CSDataImageDlg.h"
#include "gui/framework/CommandIds.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ModalQuestions.h"
#include "gui/image/CImageView.h"
#include "gui/image/WaitCursor.h"
#include "gui/framework/HandOff.h"

namespace kovis::gui {

CImageDoc::CImageDoc() {
    commands().on(cmd::kSaveFile, [] {});  // "ファイル保存(&S)..." does nothing in an image window
}

bool CImageDoc::onNewDocument(const HandOff& handOff) {
    CImageView* view = FirstView();
    if (!view) return false;
    const std::string filePath = handOff.filePath.toStdString();
    m_strObjectPath = handOff.objectPath;
    ProtectInputFile(this, filePath);
    hdf::HdfFile file = hdf::HdfFile::Open(filePath);
    ImageDataset dataset;
    if (ReadingMessage refusal = InspectImageDataset(file, m_strObjectPath, dataset)) {
        QStringList args;
        for (const std::string& arg : refusal.args) args << QString::fromStdString(arg);
        ShowMessage(refusal.number, args);
        return false;
    }
    if (!AskForPlane(dataset.plane, m_strObjectPath, view)) return false;
    const ElementType type = dataset.info.elementType;
    m_strInfo = RegionInfoText(m_strObjectPath, dataset.plane, ElementTypeName(type));
    CSDataImageDlg dialog(view);
    dialog.setPlane(dataset.plane);
    dialog.setInfoText(m_strInfo);
    dialog.setNeedsStretch(NeedsStretch(type));
    if (Questions().exec(dialog) != QDialog::Accepted) return false;
    WaitCursor wait;
    dataset.plane.region = dialog.region();
    ComputeCounts(dataset.plane);
    m_display = ImageDisplay{dialog.colourStyle(), dialog.stretchType(), dialog.excludeZero()};
    m_plane = dataset.plane;
    if (ReadingMessage refusal = ReadImage(file, m_strObjectPath, dataset, m_display, view->m_image)) {
        ShowMessage(refusal.number);
        return false;
    }
    m_valueReaders.push_back(std::make_unique<PixelValueReader>(filePath, m_strObjectPath,
                                                                dataset.info, m_plane, dataset.info.elementType));
    return true;
}

QString CImageDoc::ValueText(int x, int y) {
    if (m_valueReaders.size() != 1) return {};
    std::optional<std::string> value = m_valueReaders.front()->ValueText(x, y);
    return value ? QStringLiteral("値=") + QString::fromStdString(*value) : QString();
}

}  // namespace kovis::gui
