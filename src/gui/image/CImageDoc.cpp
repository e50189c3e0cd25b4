#include "gui/image/CImageDoc.h"

#include <QTimer>

#include "gui/framework/InputFiles.h"
#include "core/dataset/InfoText.h"
#include "gui/dataset/CDimensionDlg.h"
#include "gui/dataset/CSDataImageDlg.h"
#include "gui/framework/CommandIds.h"
#include "gui/framework/DocumentStep.h"
#include "gui/framework/MainFrame.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ModalQuestions.h"
#include "gui/image/CImageView.h"
#include "gui/image/WaitCursor.h"
#include "gui/plots/PlotWindows.h"
#include "gui/framework/HandOff.h"

namespace kovis::gui {

CImageDoc::CImageDoc() {
    commands().on(cmd::kSaveFile, [] {});  // "ファイル保存(&S)..." does nothing in an image window
}

bool CImageDoc::onNewDocument(const HandOff& handOff) {
    CImageView* view = FirstView();
    if (!view) return false;
    m_filePath = handOff.filePath.toStdString();
    m_strObjectPath = handOff.objectPath;
    ProtectInputFile(this, m_filePath);
    hdf::HdfFile file = hdf::HdfFile::Open(m_filePath);
    // One-dimensional data have no picture: they show as a line plot instead.
    if (file.Inspect(m_strObjectPath).rank == 1) {
        QMetaObject::invokeMethod(
            MainFrame(), [path = handOff.filePath, object = m_strObjectPath] { OpenDatasetPlot(path, object); },
            Qt::QueuedConnection);
        return false;
    }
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
    if (ShowPreviewFirst(file, dataset)) return true;
    if (ReadingMessage refusal = ReadImage(file, m_strObjectPath, dataset, m_display, view->m_image)) {
        ShowMessage(refusal.number);
        return false;
    }
    AddValueReader(dataset.info);
    return true;
}

// Only for pictures larger than the main window, and not for chunked datasets: there a strided
// read decodes every stored chunk the picture needs, so its preview would cost as much as the
// picture itself.
bool CImageDoc::ShowPreviewFirst(const hdf::HdfFile& file, const ImageDataset& dataset) {
    CImageView* view = FirstView();
    const QSize window = MainFrame() ? MainFrame()->size() : view->size();
    const int step = PreviewStep(dataset.plane, window.width(), window.height());
    if (step <= 1 || !file.ChunkShape(m_strObjectPath).empty()) return false;
    ImageDataset decimated = dataset;
    decimated.plane = PreviewRegion(dataset.plane, step);
    BandImage preview;
    if (ReadImage(file, m_strObjectPath, decimated, m_display, preview)) return false;  // read the picture at once
    int width = 0, height = 0;
    PictureSize(dataset.plane, width, height);
    view->ShowPreview(preview, step, width, height);
    m_pending = dataset;
    // After the template has shown the window: the read waits for the preview's first paint.
    QTimer::singleShot(0, this, [this] { ReadPictureAfterPreview(); });
    return true;
}

void CImageDoc::ReadPictureAfterPreview() {
    CImageView* view = FirstView();
    if (!view || !m_pending) return;
    view->viewport()->repaint();
    const bool read = RunDocumentStep([&] {
        WaitCursor wait;
        hdf::HdfFile file = hdf::HdfFile::Open(m_filePath);
        BandImage picture;
        if (ReadingMessage refusal = ReadImage(file, m_strObjectPath, *m_pending, m_display, picture)) {
            ShowMessage(refusal.number);
            return false;
        }
        view->ShowPicture(picture);
        AddValueReader(m_pending->info);
        return true;
    });
    m_pending.reset();
    if (!read) {
        closeDocument();
        return;
    }
    emit pictureRead();
}

void CImageDoc::AddValueReader(const hdf::DatasetInfo& info) {
    m_valueReaders.push_back(
        std::make_unique<PixelValueReader>(m_filePath, m_strObjectPath, info, m_plane, info.elementType));
}

QString CImageDoc::ValueText(int x, int y) {
    if (m_valueReaders.size() != 1) return {};
    std::optional<std::string> value = m_valueReaders.front()->ValueText(x, y);
    return value ? QStringLiteral("値=") + QString::fromStdString(*value) : QString();
}

}  // namespace kovis::gui
