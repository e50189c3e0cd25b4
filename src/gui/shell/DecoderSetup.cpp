/*
 * Reads the user's decoder settings, hands them to the HDF layer and registers two callbacks for
 * its waits. The first opens a progress dialog once a wait is long enough and returns whether to
 * go on; the second removes it. Both work on one static object, which holds the dialog between
 * calls.
 */
#include "gui/shell/DecoderSetup.h"

#include "gui/framework/Paths.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QSettings>

#include "core/hdf/Decoding.h"
#include "core/strings/Messages.h"
#include "gui/framework/MainFrame.h"
#include "gui/framework/MessageBox.h"

namespace kovis::gui {
namespace {

constexpr double kProgressAfterSeconds = 0.5;

// One dialog per waiting operation: created when the wait passes half a second, gone when it ends.
class ProgressDialog {
public:
    bool waiting(double seconds) {
        if (seconds < kProgressAfterSeconds) return true;
        if (!m_dialog) open();
        // Lets the dialog repaint and receive a click on cancel during the wait. Handling events
        // can also destroy the dialog, so the pointer is tested again below; a dialog that is gone
        // counts as cancelled.
        QCoreApplication::processEvents();
        return m_dialog && !m_dialog->wasCanceled();
    }

    void finished() {
        // Deleting the dialog clears the QPointer, so the next long wait opens a new one without
        // the old cancelled state.
        if (m_dialog) delete m_dialog.data();
    }

private:
    void open() {
        m_dialog = new QProgressDialog(StringText(msg::kReadingFile), StringText(msg::kCancel), 0, 0, MainFrame());
        m_dialog->setObjectName(QStringLiteral("decoderProgress"));
        m_dialog->setWindowTitle(MessageBoxCaption());
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setMinimumDuration(0);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->show();
    }

    QPointer<QProgressDialog> m_dialog;
};

}  // namespace

void SetUpDecoding() {
    QSettings settings(QStringLiteral("Local AppWizard-Generated Applications"), QStringLiteral("KOVIS HDF Viewer"));
    settings.beginGroup(QStringLiteral("Decoder"));
    hdf::DecoderSettings decoder;
    // The setting counts megabytes, the limit bytes: 4294967296 bytes become 4096 here, and the
    // shift back below restores them.
    const qulonglong defaultMegabytes = hdf::DefaultMemoryLimit() >> 20;
    const qulonglong megabytes = settings.value(QStringLiteral("MemoryLimitMB"), defaultMegabytes).toULongLong();
    decoder.memoryLimit = static_cast<std::uint64_t>(megabytes) << 20;
    decoder.watchdogSeconds = settings.value(QStringLiteral("WatchdogSeconds"), 30).toInt();
    // Folders (a list, or one text of folders separated by ":") from which external storage,
    // external links and virtual dataset sources may be read besides each file's own folder.
    const QVariant folders = settings.value(QStringLiteral("AllowedExternalFolders"));
    // An unset key ends up as an empty list, and "/a::/b" gives just the two folders "/a" and
    // "/b".
    const QStringList allowed = folders.typeId() == QMetaType::QStringList
                                    ? folders.toStringList()
                                    : folders.toString().split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& folder : allowed) decoder.allowedExternalFolders.push_back(ToCorePath(folder));
    const bool inProcess = settings.value(QStringLiteral("InProcess"), false).toBool();
    hdf::SetDecoding(inProcess ? hdf::Decoding::InProcess : hdf::Decoding::DecoderProcess, decoder);
    // Static because the callbacks still use it after this function has returned.
    static ProgressDialog progress;
    hdf::SetWaitObserver({[](double seconds) { return progress.waiting(seconds); }, [] { progress.finished(); }});
}

}  // namespace kovis::gui
