// HDF5 decoding in the decoder process, as the viewer uses it: a file that crashes the decoder, a
// decoder over its memory cap, and a cancelled long wait each end that one request with its
// message (or none, when cancelled); the windows already open, a processed picture and its undo
// included, stay as they were and the viewer goes on reading files.
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/demo/DemoFolder.h"
#include "core/hdf/Decoding.h"
#include "core/product/ImagerProduct.h"
#include "fixtures/ChunkedFiles.h"
#include "fixtures/ImageFiles.h"
#include "fixtures/ProductFiles.h"
#include "gui/framework/ChildFrame.h"
#include "gui/framework/CommandIds.h"
#include "gui/framework/MainFrame.h"
#include "gui/image/CImageView.h"
#include "gui/shell/CPlivexApp.h"
#include "support/AppFixture.h"

using namespace kovis;
using namespace kovis::gui;
using kovis::testing::AppFixture;

namespace {

const QString kOpenError = QStringLiteral("HDFファイルオープンエラー");
const QString kTooLarge = QStringLiteral("イメージのサイズが大きすぎます");

std::string Bytes(const BandImage& picture) {
    return std::string(reinterpret_cast<const char*>(picture.bits()), picture.imageSize());
}

// Makes the decoder fail on purpose when it opens a file whose path contains `name` (the decoder
// reads this at start: the next request starts one that has it).
class DecoderFault {
public:
    DecoderFault(const char* kind, const std::string& name) {
        setenv("KOVIS_DECODER_FAULT", (std::string(kind) + ":" + name).c_str(), 1);
        hdf::StopDecoder();
    }
    ~DecoderFault() {
        unsetenv("KOVIS_DECODER_FAULT");
        hdf::StopDecoder();
    }
};

// Copies the image fixture to `name` in the fixture's directory.
QString CopyOfImageFile(AppFixture& fixture, const std::string& name) {
    std::filesystem::copy_file(fixture.dir().file("image.h5"), fixture.dir().file(name),
                               std::filesystem::copy_options::overwrite_existing);
    return QString::fromStdString(fixture.dir().file(name));
}

// Answers the region dialog with its OK button.
int PressOk(QDialog& dialog) {
    dialog.setResult(QDialog::Rejected);
    dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
    return dialog.result();
}

// Clicks the Cancel button of the main frame's progress dialog `name` the first time it shows,
// looking every 20 ms while the event loop runs.
class CancelOnceShown {
public:
    CancelOnceShown(AppFixture& fixture, const char* name) {
        QObject::connect(&m_timer, &QTimer::timeout, [this, &fixture, name] {
            auto* progress = fixture.frame().findChild<QProgressDialog*>(QLatin1String(name));
            if (!progress || !progress->isVisible() || m_clicked) return;
            m_beforeTheEnd = progress->value() < progress->maximum();
            QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
            m_clicked = true;
        });
        m_timer.start(20);
    }
    bool clicked() const { return m_clicked; }
    bool clickedBeforeTheEnd() const { return m_clicked && m_beforeTheEnd; }

private:
    QTimer m_timer;
    bool m_clicked = false, m_beforeTheEnd = false;
};

// An image window on /field of image.h5, then processed by the 3 x 3 median.
CImageView* OpenProcessedPicture(AppFixture& fixture) {
    fixture.app().m_strFilePath = QString::fromStdString(fixture.dir().file("image.h5"));
    fixture.app().m_strObjectPath = "/field";
    fixture.questions().answerDialog("136", PressOk);
    if (!fixture.run(cmd::kOpenImage)) return nullptr;
    AppFixture::settle();
    auto* view = dynamic_cast<CImageView*>(fixture.frame().activeView());
    if (!view || !fixture.run(cmd::kMedian)) return nullptr;
    return view;
}

int WindowCount(AppFixture& fixture) { return static_cast<int>(fixture.frame().mdiArea()->subWindowList().size()); }

}  // namespace

class TestDecoder : public QObject {
    Q_OBJECT

private slots:
    void crashingFilesLeaveTheOtherWindowsIntact() {
        AppFixture fixture;
        QCOMPARE(hdf::CurrentDecoding(), hdf::Decoding::DecoderProcess);  // the viewer's default
        fixtures::WriteImageFile(fixture.dir().file("image.h5"));
        QVERIFY(fixture.openFile(QString::fromStdString(fixture.dir().file("image.h5"))));
        CImageView* picture = OpenProcessedPicture(fixture);
        QVERIFY(picture);
        const std::string shown = Bytes(picture->m_image), undo = Bytes(picture->m_undoImage);
        QVERIFY(shown != undo);  // the median changed the picture
        const int windows = WindowCount(fixture);

        DecoderFault crash("abort", "crash");
        for (const char* name : {"crash1.h5", "crash2.h5", "crash3.h5"}) {
            fixture.questions().messages.clear();
            fixture.openFile(CopyOfImageFile(fixture, name));
            QCOMPARE(fixture.questions().messages.size(), 1);
            QVERIFY2(fixture.questions().messages[0].startsWith(kOpenError + QStringLiteral("\n\n")),
                     qPrintable(fixture.questions().messages[0]));
            QVERIFY(fixture.questions().messages[0].contains(QStringLiteral("signal 6")));
        }
        // The image command on a crashing file: its message, and no window.
        fixture.questions().messages.clear();
        fixture.app().m_strFilePath = CopyOfImageFile(fixture, "crash4.h5");
        fixture.app().m_strObjectPath = "/field";
        QVERIFY(fixture.run(cmd::kOpenImage));
        AppFixture::settle();
        QCOMPARE(fixture.questions().messages.size(), 1);
        QVERIFY(fixture.questions().messages[0].startsWith(kOpenError));

        // The crashing files open no window (as any unreadable file); no picture was touched.
        QCOMPARE(WindowCount(fixture), windows);
        QCOMPARE(Bytes(picture->m_image), shown);
        QCOMPARE(Bytes(picture->m_undoImage), undo);
        fixture.frame().mdiArea()->setActiveSubWindow(picture->frame());
        QVERIFY(fixture.run(cmd::kEditUndo));
        QCOMPARE(Bytes(picture->m_image), undo);

        // The viewer goes on: a good file reads through a new decoder.
        CImageView* another = OpenProcessedPicture(fixture);
        QVERIFY(another && another != picture);
        QCOMPARE(Bytes(another->m_undoImage), undo);
    }

    void memoryCapShowsTheSizeMessageWithItsReason() {
        AppFixture fixture;
        hdf::DecoderSettings settings;
        settings.memoryLimit = std::uint64_t{300} << 20;
        hdf::SetDecoding(hdf::Decoding::DecoderProcess, settings);
        fixtures::WriteImageFile(fixture.dir().file("image.h5"));
        DecoderFault allocate("allocate", "big");
        fixture.openFile(CopyOfImageFile(fixture, "big.h5"));
        QCOMPARE(fixture.questions().messages.size(), 1);
        QVERIFY2(fixture.questions().messages[0].startsWith(kTooLarge + QStringLiteral("\n\n")),
                 qPrintable(fixture.questions().messages[0]));
        QVERIFY(fixture.questions().messages[0].contains(QStringLiteral("300 MiB")));
    }

    void cancellingALongWaitClosesTheHalfOpenedWindow() {
        AppFixture fixture;
        fixtures::WriteImageFile(fixture.dir().file("image.h5"));
        const int windows = WindowCount(fixture);
        DecoderFault hang("hang", "slow");
        {
            CancelOnceShown cancel(fixture, "decoderProgress");
            fixture.openFile(CopyOfImageFile(fixture, "slow.h5"));
            QVERIFY(cancel.clicked());
        }
        QCOMPARE(WindowCount(fixture), windows);  // the tree was not kept
        QVERIFY(fixture.questions().messages.isEmpty());
        QVERIFY(!fixture.frame().findChild<QProgressDialog*>(QStringLiteral("decoderProgress")));
        // The next file reads normally.
        QVERIFY(fixture.openFile(QString::fromStdString(fixture.dir().file("image.h5"))));
        QCOMPARE(WindowCount(fixture), windows + 1);
    }

    // A chunked picture read slowly enough for its progress dialog: Cancel closes its window with
    // no message while its chunk rows are still coming, and the next picture reads whole.
    void cancellingAPictureShownWhileReadClosesItsWindow() {
        AppFixture fixture;
        hdf::SetDecoding(hdf::Decoding::DecoderProcess);
        const std::string plane = fixture.dir().file("plane.h5");
        fixtures::WriteDeflatePlane(plane, 2100, 256, false);  // past the size that reads in pieces
        std::filesystem::copy_file(plane, fixture.dir().file("slow.h5"));
        const int windows = WindowCount(fixture);
        auto openPicture = [&](const std::string& path) {
            fixture.app().m_strFilePath = QString::fromStdString(path);
            fixture.app().m_strObjectPath = "/plane";
            fixture.questions().answerDialog("136", PressOk);
            return fixture.run(cmd::kOpenImage);
        };
        {
            DecoderFault slow("read-slow", "slow");
            CancelOnceShown cancel(fixture, "pictureProgress");
            QVERIFY(openPicture(fixture.dir().file("slow.h5")));
            QTRY_COMPARE_WITH_TIMEOUT(WindowCount(fixture), windows, 20000);
            QVERIFY(cancel.clickedBeforeTheEnd());
            QVERIFY(fixture.questions().messages.isEmpty());
        }
        QVERIFY(openPicture(plane));
        auto* view = dynamic_cast<CImageView*>(fixture.frame().activeView());
        QVERIFY(view);
        QTRY_VERIFY_WITH_TIMEOUT(!view->isReading(), 20000);
        QCOMPARE(view->m_image.width(), 2100);
        QVERIFY(fixture.questions().messages.isEmpty());
    }

    // An imager product granule read slowly, request by request (each shorter than the dialog's
    // half second): the whole reading is one wait, so its progress dialog comes, and Cancel
    // leaves no window and no message; read again without the delay, it opens whole.
    void aSlowProductShowsOneProgressAndCancels() {
        AppFixture fixture;
        hdf::SetDecoding(hdf::Decoding::DecoderProcess);
        // Two blocks of rows, so that one block is read while the other is converted.
        const std::string granule = fixture.dir().file("granule.h5");
        fixtures::WriteGranule(granule, fixtures::MakeL1BGranule(16, 70000));
        std::filesystem::copy_file(granule, fixture.dir().file("slow.h5"));
        const int windows = WindowCount(fixture);
        auto openProduct = [&](const std::string& path) {
            return fixture.openFile(QString::fromStdString(path)) && fixture.run(cmd::kImagerProduct);
        };
        {
            DecoderFault slow("read-slow", "slow");
            CancelOnceShown cancel(fixture, "decoderProgress");
            QVERIFY(openProduct(fixture.dir().file("slow.h5")));
            AppFixture::settle();
            QVERIFY(cancel.clicked());
        }
        QCOMPARE(WindowCount(fixture), windows + 1);  // the file's tree, no product window
        QVERIFY2(fixture.questions().messages.isEmpty(), qPrintable(fixture.questions().messages.value(0)));
        QVERIFY(openProduct(granule));
        AppFixture::settle();
        auto* view = dynamic_cast<CImageView*>(fixture.frame().activeView());
        QVERIFY(view);
        ImagerProduct product;
        BandImage expected;
        QCOMPARE(ReadImagerProductFile(granule, product, expected).status, ProductStatus::Read);
        QCOMPARE(Bytes(view->m_image), Bytes(expected));
        QVERIFY(fixture.questions().messages.isEmpty());
    }

    // The colour composite's three bands, each read slowly but under the dialog's half second: one
    // wait, so one progress dialog comes, and Cancel leaves no composite window and no message.
    void aSlowCompositeShowsOneProgressAndCancels() {
        AppFixture fixture;
        hdf::SetDecoding(hdf::Decoding::DecoderProcess);
        const std::string demo = fixture.dir().file("demo");
        WriteDemoFolder(demo);
        fixture.app().m_strStartDir = QString::fromStdString(demo);
        QVERIFY(fixture.openFile(QString::fromStdString(demo + "/sample_granule.h5")));
        const int windows = WindowCount(fixture);
        fixture.questions().answerDialog("137", [](QDialog& dialog) {  // three bands of the radiance
            auto* level = dialog.findChild<QComboBox*>("1014");
            level->setCurrentIndex(level->findText(QStringLiteral("L1B_radiance.def")));
            for (int id : {1011, 1012, 1013})
                dialog.findChild<QComboBox*>(QString::number(id))->setCurrentIndex(id - 1011);
            dialog.accept();
            return int(dialog.result());
        });
        fixture.questions().answerDialog("140", [](QDialog& dialog) {  // the region and the stretch
            dialog.accept();
            return int(dialog.result());
        });
        {
            DecoderFault slow("read-slow", "sample_granule");
            CancelOnceShown cancel(fixture, "decoderProgress");
            QVERIFY(fixture.run(cmd::kColour));
            AppFixture::settle();
            QVERIFY(cancel.clicked());
        }
        QCOMPARE(WindowCount(fixture), windows);
        QVERIFY2(fixture.questions().messages.isEmpty(), qPrintable(fixture.questions().messages.value(0)));
    }

    void cleanup() { hdf::SetDecoding(hdf::Decoding::InProcess); }
};

QTEST_MAIN(TestDecoder)
#include "tst_decoder.moc"
