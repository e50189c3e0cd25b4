/*
 * Fills a table document from one dataset and writes it out as comma-separated text. Opening
 * checks the dataset, lets the user choose a plane, then a region and number format, and reads the
 * values into memory; a refusal or cancel at any step ends it with false. Saving works from those
 * values and that format alone, after checking the expected size against the disk and the user's
 * limit.
 */
#include "gui/table/CSDataDoc.h"

#include <QSettings>

#include "core/io/OutputSize.h"

#include <QApplication>

#include "core/dataset/InfoText.h"
#include "core/strings/Messages.h"
#include "core/table/TableCsv.h"
#include "gui/dataset/CDimensionDlg.h"
#include "gui/dataset/CSDataTableDlg.h"
#include "gui/framework/Application.h"
#include "gui/framework/CommandIds.h"
#include "gui/framework/InputFiles.h"
#include "gui/framework/MainFrame.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ModalQuestions.h"
#include "gui/framework/Paths.h"
#include "gui/framework/View.h"
#include "gui/framework/HandOff.h"

namespace kovis::gui {
namespace {

// The size from which a save asks first: the setting "Output/LargeOutputGiB" (default 10).
std::uint64_t LargeOutputLimit() {
    QSettings settings(QStringLiteral("Local AppWizard-Generated Applications"), QStringLiteral("KOVIS HDF Viewer"));
    const qulonglong gib = settings.value(QStringLiteral("Output/LargeOutputGiB"),
                                          static_cast<qulonglong>(kDefaultLargeOutputBytes >> 30)).toULongLong();
    // A setting of 10 gives 10 << 30 = 10737418240 bytes. From 2^33 GiB on, the limit becomes the
    // largest value instead, well before the shift could overflow at 2^34; no size exceeds that
    // limit, so the question is never asked.
    return gib >= (std::uint64_t{1} << 33) ? UINT64_MAX : static_cast<std::uint64_t>(gib) << 30;
}

}  // namespace
namespace {

// Shows the wait cursor for the lifetime of the object.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    // Override cursors form a stack, so each one set needs exactly one restore; the destructor
    // does it on early returns and exceptions too.
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

CSDataDoc::CSDataDoc() {
    // "ファイル保存(&S)..." asks for a name like the framework's save-as.
    commands().on(cmd::kSaveFile, [] { MainFrame()->postCommand(cmd::kFileSaveAs); });
}

bool CSDataDoc::onNewDocument(const HandOff& handOff) {
    const std::string filePath = ToCorePath(handOff.filePath);
    const std::string objectPath = handOff.objectPath;
    ProtectInputFile(this, filePath);
    if (!readTable(filePath, objectPath)) return false;
    m_caption = QStringLiteral("SDATA List: ") + QString::fromStdString(objectPath) + QStringLiteral("(") +
                handOff.filePath + QStringLiteral(")");
    if (!views().empty()) views().front()->setCaption(m_caption);
    return true;
}

// Returns false both for a refusal, whose message is shown here, and for a silent cancel, so the
// caller has nothing to report. The members are assigned only after the last dialog is accepted.
bool CSDataDoc::readTable(const std::string& filePath, const std::string& objectPath) {
    QWidget* owner = TheApp().mainFrame();
    hdf::HdfFile file = hdf::HdfFile::Open(filePath);
    hdf::DatasetInfo info = file.Inspect(objectPath);
    if (PlaneRankMessage(info.rank, PlaneUse::Table)) {
        ShowMessage(msg::kTooManyDimensions);
        return false;
    }
    PlaneSelection plane = MakePlaneSelection(info.extent);
    if (!AskForPlane(plane, objectPath, owner)) return false;

    CSDataTableDlg dialog(owner);
    dialog.setInfoText(RegionInfoText(objectPath, plane, ElementTypeName(info.elementType)));
    dialog.setPlane(plane);
    dialog.setDataKind(ClassKindOf(info.traits.typeClass), DefaultDigitCount(info));
    if (TableClassMessage(info)) {
        ShowMessage(msg::kNotTableType, {QString::fromStdString(DataTypeName(info.traits))});
        return false;
    }
    if (Questions().exec(dialog) != QDialog::Accepted) return false;

    // Set only now, so that the dialogs above do not run under the wait cursor.
    WaitCursor wait;
    m_format = dialog.numberFormat();
    // The region from the dialog replaces the plane's earlier one, so the counts have to be
    // computed again before the read uses them.
    plane.region = dialog.region();
    ComputeCounts(plane);
    m_values = ReadTableValues(file, objectPath, info, plane);
    return true;
}

bool CSDataDoc::writeFile(const std::string& path, std::string& error) const {
    // A table far larger than any granule's asks first; one the disk cannot take is refused before
    // its first byte, naming both sizes.
    const std::uint64_t least = MinimumCsvBytes(m_values.columns, m_values.rows, m_values.kind, m_format);
    const std::uint64_t limit = LargeOutputLimit();
    if (std::string problem = OutputSizeProblem(path, least, limit, true); !problem.empty()) {
        error = problem;
        return false;
    }
    // Asks only when the estimate is strictly above the limit; a table of exactly the limit is
    // saved without a question. Any answer but Yes, closing the box included, ends the save with
    // an error text.
    if (least > limit && ShowMessage(msg::kOutputTooLarge, {QString::fromStdString(SizeText(least))},
                                     QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        error = "not saved: the output would take at least " + SizeText(least);
        return false;
    }
    WaitCursor wait;
    return SaveTableCsv(path, m_values, m_format, &error);
}

}  // namespace kovis::gui
