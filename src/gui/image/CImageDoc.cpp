#include "gui/image/CImageDoc.h"

#include <QThread>

#include "gui/dataset/CDimensionDlg.h"
#include "gui/dataset/CSDataImageDlg.h"
#include "core/dataset/InfoText.h"
#include "gui/framework/CommandIds.h"
#include "gui/framework/MainFrame.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ModalQuestions.h"
#include "gui/image/CImageView.h"
#include "gui/image/WaitCursor.h"
#include "gui/shell/CPlivexApp.h"

namespace kovis::gui {

// What the reading thread needs and what it gives back.
struct CImageDoc::FullRead {
    std::string file, path;
    ImageDataset dataset;
    ImageDisplay display;
    BandImage picture;
    ReadingMessage message;
};

CImageDoc::CImageDoc() {
    commands().on(cmd::kSaveFile, [] {});  // "ファイル保存(&S)..." does nothing in an image window
}

CImageDoc::~CImageDoc() {
    if (!m_reader) return;
    m_reader->wait();  // the read cannot be interrupted; its result is dropped
    delete m_reader;
}

bool CImageDoc::onNewDocument() {
    try {
        return Read();
    } catch (const hdf::HdfError&) {
        ShowMessage(kHdfErrorMessage);
        return false;
    } catch (const std::bad_alloc&) {
        ShowMessage(kTooLargeMessage);
        return false;
    }
}

bool CImageDoc::Read() {
    CImageView* view = FirstView();
    if (!view) return false;
    const CPlivexApp& app = PlivexApp();
    m_strObjectPath = app.m_strObjectPath;
    hdf::HdfFile file = hdf::HdfFile::Open(app.m_strFilePath.toStdString());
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
    dialog.setPlaneSize(dataset.plane.width, dataset.plane.height);
    dialog.setInfoText(m_strInfo);
    dialog.setNeedsStretch(NeedsStretch(type));
    if (Questions().exec(dialog) != QDialog::Accepted) return false;
    WaitCursor wait;
    dialog.region().applyTo(dataset.plane);
    m_display = ImageDisplay{dialog.colourStyle(), dialog.stretchType(), dialog.excludeZero()};
    m_plane = dataset.plane;
    if (ReadWithPreview(file, dataset)) return true;
    if (ReadingMessage refusal = ReadImage(file, m_strObjectPath, dataset, m_display, view->m_image)) {
        ShowMessage(refusal.number);
        return false;
    }
    return true;
}

bool CImageDoc::ReadWithPreview(const hdf::HdfFile& file, const ImageDataset& dataset) {
    CImageView* view = FirstView();
    const QSize window = MainFrame() ? MainFrame()->size() : view->size();
    const int step = PreviewStep(dataset.plane, window.width(), window.height());
    if (step <= 1) return false;
    BandImage preview;
    const ImageDataset decimated{dataset.info, PreviewRegion(dataset.plane, step)};
    if (ReadingMessage refusal = ReadImage(file, m_strObjectPath, decimated, m_display, preview)) {
        // A preview the memory cannot hold: the picture itself is read at once, as before.
        return false;
    }
    auto read = std::make_shared<FullRead>();
    read->file = PlivexApp().m_strFilePath.toStdString();
    read->path = m_strObjectPath;
    read->dataset = dataset;
    read->display = m_display;
    // HDF5 is the thread-safe build: this thread's calls and the reader's take turns.
    m_reader = QThread::create([read] {
        try {
            hdf::HdfFile own = hdf::HdfFile::Open(read->file);
            read->message = ReadImage(own, read->path, read->dataset, read->display, read->picture);
        } catch (const hdf::HdfError&) {
            read->message = {kHdfErrorMessage, {}};
        } catch (const std::bad_alloc&) {
            read->message = {kTooLargeMessage, {}};
        }
    });
    connect(m_reader, &QThread::finished, this, [this, read] { FinishRead(*read); });
    int width = 0, height = 0;
    PictureSize(dataset.plane, width, height);
    view->ShowPreview(preview, step, width, height);
    m_reader->start();
    return true;
}

void CImageDoc::FinishRead(FullRead& read) {
    m_reader->wait();
    delete m_reader;
    m_reader = nullptr;
    if (read.message) {
        ShowMessage(read.message.number);
        closeDocument();
        return;
    }
    if (CImageView* view = FirstView()) view->ShowPicture(read.picture);
    emit pictureRead();
}

}  // namespace kovis::gui
