#include "gui/image/CImageDoc.h"

#include "core/dataset/SaveName.h"
#include "gui/framework/Paths.h"

#include <QTimer>

#include "gui/framework/InputFiles.h"
#include "core/dataset/InfoText.h"
#include "gui/dataset/CDimensionDlg.h"
#include "gui/dataset/CSDataImageDlg.h"
#include "gui/framework/CommandIds.h"
#include "gui/framework/DocumentStep.h"
#include "gui/framework/MainFrame.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ValueSettings.h"
#include "gui/framework/ModalQuestions.h"
#include "gui/image/CImageView.h"
#include "gui/image/PartialPictureShow.h"
#include "core/image/PictureTitle.h"
#include "gui/colour/CColourMapDlg.h"
#include "gui/image/WaitCursor.h"
#include "gui/plots/PlotWindows.h"
#include "gui/framework/HandOff.h"

namespace kovis::gui {

CImageDoc::CImageDoc() {
    commands().on(cmd::kSaveFile, [] {});  // "ファイル保存(&S)..." does nothing in an image window
    // The second function enables the command under the same conditions that ChangeColours checks
    // again on entry.
    commands().on(cmd::kColourMap, [this] { ChangeColours(); }, [this] {
        CImageView* view = FirstView();
        return view && view->hasColourSource() && !view->isReading();
    });
}

QString CImageDoc::saveName() const { return DecodeUserText(SaveBaseName(m_strObjectPath, &m_plane)); }

// False means no picture window: one-dimensional data, a refused dataset, a cancelled question or
// a failed read. True can also mean that the picture is still pending behind its preview.
bool CImageDoc::onNewDocument(const HandOff& handOff) {
    CImageView* view = FirstView();
    if (!view) return false;
    m_filePath = handOff.filePath.toStdString();
    m_strObjectPath = handOff.objectPath;
    ProtectInputFile(this, m_filePath);
    hdf::HdfFile file = hdf::HdfFile::Open(m_filePath);
    // One-dimensional data have no picture: they show as a line plot instead.
    if (file.Inspect(m_strObjectPath).rank == 1) {
        // Queued, so the plot opens from the event loop after this call has returned false. The
        // lambda holds copies of path and object rather than this, so it does not need the
        // document to be alive by then.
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
    // The region comes from the dialog, so the counts are computed after it is set and before the
    // plane is copied into the members that later reads use.
    dataset.plane.region = dialog.region();
    ComputeCounts(dataset.plane);
    m_display = ImageDisplay{dialog.colourMap(), dialog.stretchType(), dialog.excludeZero(), NoDataColourSetting(),
                             dialog.range()};
    m_plane = dataset.plane;
    m_dataset = dataset;
    try {
        m_geolocation = PictureGeolocation::OfDataset(file, m_strObjectPath, m_plane);
    } catch (const hdf::HdfError&) {
        m_geolocation = {};  // coordinates that cannot be read: the picture shows without them
    }
    UpdateCaption();
    // From here a true result leaves the value reader and the colour source to
    // ReadPictureAfterPreview.
    if (ShowPreviewFirst(file, dataset)) return true;
    PictureLevels levels;
    if (ReadingMessage refusal = ReadImage(file, m_strObjectPath, dataset, m_display, view->m_image, {}, &levels)) {
        ShowMessage(refusal.number);
        return false;
    }
    AddValueReader(dataset.info, dataset.model);
    PictureShown(std::move(levels));
    return true;
}

// Only for pictures larger than the main window. Chunked datasets get no decimated preview (a
// strided read decodes every stored chunk the picture needs, so it would cost as much as the
// picture itself): their lines appear as their chunk rows are read.
bool CImageDoc::ShowPreviewFirst(const hdf::HdfFile& file, const ImageDataset& dataset) {
    CImageView* view = FirstView();
    const QSize window = MainFrame() ? MainFrame()->size() : view->size();
    const int step = PreviewStep(dataset.plane, window.width(), window.height());
    // A step of 1 would skip no pixels, so a preview would gain nothing.
    if (step <= 1) return false;
    int width = 0, height = 0;
    PictureSize(dataset.plane, width, height);
    if (!file.ChunkShape(m_strObjectPath).empty()) {
        // An empty preview with step 1 still puts the view into its reading state, since that
        // state is just a step above 0. The scroll range already gets the full picture size.
        BandImage nothingYet;
        view->ShowPreview(nothingYet, 1, width, height);
        m_pending = dataset;
        QTimer::singleShot(0, this, [this] { ReadPictureAfterPreview(); });
        return true;
    }
    ImageDataset decimated = dataset;
    // With a step of 4 the view paints this picture at four times its zoom, so it covers the area
    // of the full one.
    decimated.plane = PreviewRegion(dataset.plane, step);
    BandImage preview;
    if (ReadImage(file, m_strObjectPath, decimated, m_display, preview)) return false;  // read the picture at once
    view->ShowPreview(preview, step, width, height);
    // The full dataset is kept here, not the decimated copy.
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
        PictureLevels levels;
        PartialPictureShow show(view);
        ImageReadOptions options;
        options.partialPicture = [&show](BandImage& partial, int linesIn) { return show(partial, linesIn); };
        options.partialLines = [&show](BandImage& partial, int) { show.draw(partial); };
        if (ReadingMessage refusal = ReadImage(file, m_strObjectPath, *m_pending, m_display, picture, options, &levels)) {
            if (refusal.number != msg::kCancel) ShowMessage(refusal.number);
            return false;
        }
        view->ShowPicture(picture);
        AddValueReader(m_pending->info, m_pending->model);
        PictureShown(std::move(levels));
        return true;
    });
    m_pending.reset();
    if (!read) {
        closeDocument();
        return;
    }
    emit pictureRead();
}

// The reader is built with m_plane, so the plane must be final before this is called.
void CImageDoc::AddValueReader(const hdf::DatasetInfo& info, const values::ValueModel& model) {
    m_valueReaders.push_back(std::make_unique<PixelValueReader>(m_filePath, m_strObjectPath, info, m_plane, model));
}

void CImageDoc::ShowPosition(int x, int y) {
    if (m_geolocation.empty()) return CFColorDoc::ShowPosition(x, y);
    if (CMainFrame* frame = MainFrame()) frame->setPaneText(0, QString::fromStdString(m_geolocation.positionText(x, y)));
}

void CImageDoc::PictureShown(PictureLevels levels) {
    CImageView* view = FirstView();
    if (!view) return;
    // Must precede SetColourBarVisible, which keeps the bar hidden while the view has no colour
    // source.
    view->SetColourSource(std::move(levels), m_display.colourMap, TransformOf(m_dataset.model), m_dataset.model.units,
                          m_display.noDataColour);
    // Today's grey and rainbow pictures keep their windows as they were; a chosen map or range
    // brings its bar.
    const ColourMapChoice& map = m_display.colourMap;
    // Plain grey without a range hides the bar; reversed grey, or grey with a range, shows it.
    const bool familiar = !map.reversed && (map.id == ColourMapId::Grey || map.id == ColourMapId::Rainbow);
    view->SetColourBarVisible(!familiar || m_display.range.has_value());
}

void CImageDoc::UpdateCaption() {
    CImageView* view = FirstView();
    if (!view) return;
    // The view's map is preferred because Undo changes it without touching m_display. Before the
    // first picture there is no colour source, so the chosen setting is used.
    const ColourMapChoice map = view->hasColourSource() ? view->colourMap() : m_display.colourMap;
    view->setCaption(QString::fromStdString(ImageTitle(m_filePath, m_strObjectPath, m_plane, map)));
}

void CImageDoc::ChangeColours() {
    CImageView* view = FirstView();
    if (!view || !view->hasColourSource() || view->isReading()) return;
    CColourMapDlg dialog(view->colourMap(), m_display.range, LevelScaleOf(view->levels().bounds, TransformOf(m_dataset.model)),
                         view);
    if (Questions().exec(dialog) != QDialog::Accepted) return;
    // With the range unchanged the stored levels are still valid, so the view repaints them
    // through the new map without opening the file.
    if (dialog.range() == m_display.range) {
        view->ChangeColourMap(dialog.colourMap());
    } else {
        // New display values need the data: read the picture again with the range.
        ImageDisplay display = m_display;
        display.colourMap = dialog.colourMap();
        display.range = dialog.range();
        const bool read = RunDocumentStep([&] {
            WaitCursor wait;
            hdf::HdfFile file = hdf::HdfFile::Open(m_filePath);
            BandImage picture;
            PictureLevels levels;
            if (ReadingMessage refusal = ReadImage(file, m_strObjectPath, m_dataset, display, picture, {}, &levels)) {
                ShowMessage(refusal.number);
                return false;
            }
            view->ReplacePicture(picture, std::move(levels), display.colourMap);
            return true;
        });
        if (!read) return;
        m_display.range = display.range;
        view->SetColourBarVisible(true);
    }
    // Taken from the view, not the dialog: ChangeColourMap keeps the old map when the undo copy
    // cannot be made.
    m_display.colourMap = view->colourMap();
    UpdateCaption();
}

QString CImageDoc::ValueText(int x, int y) {
    // Before the picture is read there is no reader, so the text stays empty.
    if (m_valueReaders.size() != 1) return {};
    std::optional<std::string> value = m_valueReaders.front()->ValueText(x, y, ShowStoredValues());
    return value ? QStringLiteral("値=") + QString::fromStdString(*value) : QString();
}

}  // namespace kovis::gui
