// What the user sees of the processing dialogs: every control lies inside its dialog, no two
// overlap, and texts fit their buttons. With KOVIS_SCREENSHOT_DIR set (run under xvfb-run with
// QT_QPA_PLATFORM=xcb), the dialogs and an image window before and after a stretch are saved there
// as PNG files for review.
#include <QAbstractButton>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "core/catalogue/BandText.h"
#include "core/demo/DemoFolder.h"
#include "gui/framework/ChildFrame.h"
#include "gui/framework/CommandIds.h"
#include "gui/framework/MainFrame.h"
#include "gui/image/CImageView.h"
#include "gui/processing/CFilterDlg.h"
#include "gui/processing/CFilterValueDlg.h"
#include "gui/processing/CRatioDlg.h"
#include "gui/processing/CStretchDlg.h"
#include "gui/shell/CPlivexApp.h"
#include "support/AppFixture.h"

using namespace kovis;
using namespace kovis::gui;
using kovis::testing::AppFixture;

namespace {

void SaveForReview(QWidget& widget, const QString& name) {
    const QString dir = qEnvironmentVariable("KOVIS_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QVERIFY(widget.grab().save(dir + "/" + name));
}

// The visible controls named by a control number: inside the dialog, not overlapping each other
// (group boxes hold controls, so they are left out), and every button shows its whole text.
void CheckLayout(QDialog& dialog) {
    dialog.show();
    AppFixture::settle();
    QList<QWidget*> controls;
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        bool numbered = false;
        w->objectName().toInt(&numbered);
        if (numbered && w->isVisible() && w->parentWidget() == &dialog) controls << w;
    }
    QVERIFY(!controls.isEmpty());
    for (QWidget* w : controls) {
        QVERIFY2(dialog.rect().contains(w->geometry()), qPrintable(w->objectName() + " outside the dialog"));
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            QVERIFY2(button->width() >= button->fontMetrics().horizontalAdvance(button->text()),
                     qPrintable(button->text() + " is cut"));
    }
    for (int i = 0; i < controls.size(); ++i)
        for (int j = i + 1; j < controls.size(); ++j)
            QVERIFY2(!controls[i]->geometry().intersects(controls[j]->geometry()),
                     qPrintable(controls[i]->objectName() + " overlaps " + controls[j]->objectName()));
}

// A colour composite of the demo granule's three radiance bands.
CImageView* OpenDemoComposite(AppFixture& fixture) {
    const std::vector<std::string> demo = WriteDemoFolder(fixture.dir().file("demo"));
    if (!fixture.openFile(QString::fromStdString(demo.front()))) return nullptr;
    CPlivexApp& app = fixture.app();
    auto catalogue = app.catalogue();
    if (!catalogue) return nullptr;
    // Red, green, blue: bands 2, 1, 0.
    const std::array<std::string, 3> texts{"/Data/Radiance[2,*,*]", "/Data/Radiance[1,*,*]", "/Data/Radiance[0,*,*]"};
    for (std::size_t s = 0; s < 3; ++s) {
        app.m_nBandNo[s] = FindBandNumber(*catalogue, texts[s]);
        app.m_strBandPath[s] = texts[s];
        app.m_nBandRole[s] = {-2, -1, 0, 0, 0};
        ParseBandRoles(texts[s], app.m_nBandRole[s]);
    }
    app.m_strFilterListPath = QString::fromStdString(fixture.dir().file("demo/filter.dat"));
    fixture.questions().answerDialog("140", [](QDialog& dialog) {
        dialog.setResult(QDialog::Rejected);
        dialog.findChild<QPushButton*>("1")->click();
        return dialog.result();
    });
    if (!fixture.run(cmd::kOpenComposite)) return nullptr;
    AppFixture::settle();
    return dynamic_cast<CImageView*>(fixture.frame().activeView());
}

}  // namespace

class ProcessingAppearanceTest : public QObject {
    Q_OBJECT
private slots:
    void stretchDialogAndAStretchedPicture();
    void filterDialogs();
    void ratioDialog();
};

void ProcessingAppearanceTest::stretchDialogAndAStretchedPicture() {
    AppFixture fixture;
    fixture.frame().resize(900, 640);
    CImageView* view = OpenDemoComposite(fixture);
    QVERIFY(view);
    view->frame()->setGeometry(0, 0, 520, 420);
    AppFixture::settle();
    SaveForReview(*view->frame(), "stretch-before.png");

    // The red channel with its input range narrowed, as a user leaves it before OK.
    CStretchDlg dialog(std::as_const(view->m_image).plane(), view->m_stretch.current, view);
    CheckLayout(dialog);
    dialog.findChild<QPushButton*>("110")->click();
    dialog.findChild<QLineEdit*>("113")->setText("40");
    dialog.findChild<QLineEdit*>("114")->setText("190");
    QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(dialog.findChild<QLineEdit*>("114"), &left);
    QCOMPARE(dialog.edits().inputUpper, 190);
    AppFixture::settle();
    SaveForReview(dialog, "stretch.png");
    dialog.reject();

    // Every channel from 70..200 onto 0..255.
    fixture.questions().answerDialog("103", [](QDialog& d) {
        for (const char* channel : {"112", "111", "110"}) {
            d.findChild<QPushButton*>(channel)->click();
            d.findChild<QLineEdit*>("113")->setText("70");
            d.findChild<QLineEdit*>("114")->setText("200");
        }
        d.setResult(QDialog::Rejected);
        d.findChild<QPushButton*>("1")->click();
        return d.result();
    });
    const std::string before = view->m_image.BmpBytes();
    QVERIFY(fixture.run(cmd::kStretch));
    AppFixture::settle();
    QVERIFY(view->m_image.BmpBytes() != before);
    SaveForReview(*view->frame(), "stretch-after.png");
}

void ProcessingAppearanceTest::filterDialogs() {
    AppFixture fixture;
    WriteDemoFolder(fixture.dir().file("demo"));
    QString list = QString::fromStdString(fixture.dir().file("demo/filter.dat"));
    FilterSettings settings;
    settings.filterIndex = 4;  // the 5 x 5 Gaussian
    CFilterDlg dialog(settings, &list);
    QCOMPARE(dialog.findChild<QComboBox*>("142")->currentText(), QString("Gaussian 5x5"));
    CheckLayout(dialog);
    SaveForReview(dialog, "filter.png");
    CFilter3x3Dlg threeByThree;
    CheckLayout(threeByThree);
    SaveForReview(threeByThree, "filter-3x3.png");
    CFilter5x5Dlg fiveByFive;
    CheckLayout(fiveByFive);
    SaveForReview(fiveByFive, "filter-5x5.png");
}

void ProcessingAppearanceTest::ratioDialog() {
    AppFixture fixture;
    CRatioDlg dialog;
    CheckLayout(dialog);
    SaveForReview(dialog, "ratio.png");
}

QTEST_MAIN(ProcessingAppearanceTest)
#include "tst_processing_appearance.moc"
