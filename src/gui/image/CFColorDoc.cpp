#include "gui/image/CFColorDoc.h"

#include "core/hdf/Decoding.h"

#include "core/image/CompositeReading.h"
#include "core/strings/Messages.h"
#include "gui/framework/InputFiles.h"
#include "gui/dataset/CBgrImageDlg.h"
#include "gui/framework/MainFrame.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ValueSettings.h"
#include "gui/framework/ModalQuestions.h"
#include "gui/image/CImageView.h"
#include "gui/image/WaitCursor.h"
#include "gui/framework/HandOff.h"

namespace kovis::gui {
namespace {

void Show(const ReadingMessage& message) {
    QStringList args;
    for (const std::string& arg : message.args) args << QString::fromStdString(arg);
    ShowMessage(message.number, args);
}

}  // namespace

CFColorDoc::CFColorDoc() = default;

CImageView* CFColorDoc::FirstView() const {
    // Null also when the first view is not an image view, so callers have to check.
    return views().empty() ? nullptr : dynamic_cast<CImageView*>(views().front());
}

void CFColorDoc::ShowPosition(int x, int y) {
    if (CMainFrame* frame = MainFrame()) frame->setPaneText(0, QStringLiteral(" (%1,%2)").arg(x).arg(y));
}

void CFColorDoc::ShowValue(int x, int y) {
    if (CMainFrame* frame = MainFrame()) frame->setPaneText(CMainFrame::kValuePane, ValueText(x, y));
}

int CFColorDoc::valueReads() const {
    int reads = 0;
    for (const auto& reader : m_valueReaders) reads += reader->reads();
    return reads;
}

QString CFColorDoc::ValueText(int x, int y) {
    // The readers are added at the end of a successful onNewDocument, so until then the text is
    // empty.
    if (m_valueReaders.size() != kCompositeChannels) return {};
    QStringList parts;
    for (std::size_t s = 0; s < m_valueReaders.size(); ++s) {
        // Three values share the pane: the units stay out.
        std::optional<std::string> value = m_valueReaders[s]->ValueText(x, y, ShowStoredValues(), false);
        // One channel without a value empties the whole text, so a partial triple never shows.
        if (!value) return {};
        parts << QStringLiteral("%1=%2").arg(QLatin1String(kChannelLabels[s]), QString::fromStdString(*value));
    }
    return parts.join(QLatin1Char(' '));
}

bool CFColorDoc::onNewDocument(const HandOff& handOff) {
    CImageView* view = FirstView();
    if (!view) return false;
    std::array<BandRoles, kCompositeChannels> roles;
    for (std::size_t s = 0; s < roles.size(); ++s)
        std::copy(handOff.bandRoles[s].begin(), handOff.bandRoles[s].end(), roles[s].begin());
    // A channel that names no dataset ends the composite before anything is read.
    auto paths = ResolveCompositeBands(handOff.bandNumbers, handOff.bandTexts, handOff.catalogue.get());
    if (!paths) {
        ShowMessage(msg::kHdfError);
        return false;
    }
    const std::string filePath = handOff.filePath.toStdString();
    ProtectInputFile(this, filePath);
    hdf::HdfFile file = hdf::HdfFile::Open(filePath);
    CompositeInspection inspection;
    if (ReadingMessage refusal = InspectComposite(file, *paths, roles, inspection)) {
        Show(refusal);
        return false;
    }
    if (inspection.sizesDiffer) ShowMessage(msg::kBandSizesDiffer);
    PlaneSelection region = CompositeRegionPlane(inspection);
    CBgrImageDlg dialog(view);
    dialog.setPlane(region);
    dialog.setInfoText(inspection.infoText);
    dialog.setNeedsStretch(inspection.needsStretch);
    if (Questions().exec(dialog) != QDialog::Accepted) return false;
    region.region = dialog.region();
    ComputeCounts(region);
    const CompositeDisplay display{dialog.stretchType(), dialog.excludeZero(), NoDataColourSetting()};
    WaitCursor wait;
    // One wait for the three bands: one progress dialog (with Cancel) once their reading passes
    // half a second, however short each band's request.
    hdf::DecoderWait decoder;
    if (ReadingMessage refusal = ReadComposite(file, inspection, region, display, view->m_image)) {
        Show(refusal);
        return false;
    }
    view->setCaption(QString::fromStdString(CompositeCaption(inspection, filePath)));
    for (const CompositeChannel& channel : inspection.channels)
        m_valueReaders.push_back(std::make_unique<PixelValueReader>(
            filePath, channel.path, channel.info, ChannelRegion(channel, region), channel.model));
    return true;
}

}  // namespace kovis::gui
