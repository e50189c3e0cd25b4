// The table document and view: reading through dialogs 141 and 142, refusals, the caption, the
// CSV save, the drawn grid, and scrolling by whole cells.
#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QtTest>

#include <cmath>

#include "fixtures/DatasetFiles.h"
#include "fixtures/ExternalFiles.h"
#include "fixtures/PluginFiles.h"
#include "core/hdf/H5Writer.h"
#include "gui/framework/ChildFrame.h"
#include "gui/framework/CommandIds.h"
#include "gui/framework/DocTemplate.h"
#include "gui/framework/MainFrame.h"
#include "gui/shell/CPlivexApp.h"
#include "support/AppFixture.h"
#include "gui/table/CSDataDoc.h"
#include "gui/table/CSDataView.h"
#include "core/table/TableCsv.h"

using namespace kovis;
using namespace kovis::gui;
using kovis::testing::AppFixture;

namespace {

template <typename T = QLineEdit>
T* Control(QWidget& dialog, int id) {
    T* control = dialog.findChild<T*>(QString::number(id));
    if (!control) qFatal("control %d missing", id);
    return control;
}

int PressOk(QDialog& dialog) {
    Control<QPushButton>(dialog, 1)->click();
    return dialog.result();
}

// Dialog 142 with the given edits (control number -> text), then OK.
void AnswerTable(AppFixture& fixture, std::map<int, QString> edits = {}) {
    fixture.questions().answerDialog("142", [edits](QDialog& dialog) {
        for (auto& [id, text] : edits) Control(dialog, id)->setText(text);
        return PressOk(dialog);
    });
}

void AnswerPlane(AppFixture& fixture, int entry, QString slice) {
    fixture.questions().answerDialog("141", [entry, slice](QDialog& dialog) {
        Control<QListWidget>(dialog, 1027)->setCurrentRow(entry);
        Control(dialog, 1022)->setText(slice);
        return PressOk(dialog);
    });
}

// Opens the table of `object` in `file`; the view, or nullptr when no window opened.
CSDataView* OpenTable(AppFixture& fixture, const std::string& file, const std::string& object) {
    fixture.app().m_strFilePath = QString::fromStdString(file);
    fixture.app().m_strObjectPath = object;
    fixture.run(cmd::kOpenTable);
    AppFixture::settle();
    if (fixture.frame().childFrames().empty()) return nullptr;
    return dynamic_cast<CSDataView*>(fixture.frame().activeView());
}

const CSDataDoc* Doc(CSDataView* view) { return static_cast<const CSDataDoc*>(view->document()); }

}  // namespace

class TableTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void planeRegionCaptionAndSave();
    void tableCommandOfTheTree();
    void documentShowsWhatItsHandOffNames();
    void oneColumnAndOneValue();
    void oneDimensionalTextsKeepOneColumn();
    void refusalsLeaveNoWindow_data();
    void refusalsLeaveNoWindow();
    void cancelLeavesNoWindowAndNoMessage();
    void saveFailureIsReported();
    void savingOverTheShownFileIsRefused();
    void gridHeadersAndCellsAreDrawn();
    void textStaysInItsCellAndNothingPastTheData();
    void rowHeaderWidensForLargeLineNumbers();
    void anotherWindowOfATable();
    void scrollLimits();
    void wheelScrollsRowsOrColumns();
    void screenshot();

private:
    fixtures::TempDir m_dir;
    std::string m_planes, m_table, m_plugins, m_external;
};

void TableTest::initTestCase() {
    m_planes = m_dir.file("planes.h5");
    m_table = m_dir.file("table.h5");
    fixtures::WritePlaneFile(m_planes);
    fixtures::WriteTableFile(m_table);
    m_plugins = m_dir.file("plugins.h5");
    fixtures::WritePluginFile(m_plugins);
    m_external = m_dir.file("external.h5");
    fixtures::WriteExternalStorageFile(m_external, "/etc/passwd", 4);
}

void TableTest::planeRegionCaptionAndSave() {
    AppFixture fixture;
    AnswerPlane(fixture, 2, "2");  // 3 - 2, cut at index 2 of dimension 1
    AnswerTable(fixture, {{1000, "5"}, {1001, "10"}, {1004, "12"}, {1005, "6"}, {1002, "4"}, {1003, "3"}, {1029, "6"}});
    CSDataView* view = OpenTable(fixture, m_planes, "/cube");
    QVERIFY(view);
    QCOMPARE(fixture.questions().dialogsShown, (QStringList{"141", "142"}));
    QCOMPARE(view->frame()->windowTitle(), "SDATA List: /cube(" + QString::fromStdString(m_planes) + ")");
    const TableValues& values = Doc(view)->values();
    QCOMPARE(values.columns, 3u);
    QCOMPARE(values.rows, 2u);
    QCOMPARE(values.pixelOf(1), 9u);
    QCOMPARE(values.lineOf(1), 13u);

    // "ファイル保存(&S)..." asks for a name as save-as does; the file holds the cells' texts.
    QSignalSpy posted(&fixture.frame(), &CMainFrame::commandPosted);
    const QString csv = QString::fromStdString(m_dir.file("cube.csv"));
    fixture.questions().answerSave(csv);
    QVERIFY(fixture.run(cmd::kSaveFile));
    AppFixture::settle();
    QCOMPARE(posted.count(), 1);
    QCOMPARE(posted.front().front().toInt(), cmd::kFileSaveAs);
    QCOMPARE(fixture.questions().saveRequests.back().filters.front(), QString("csv ファイル(*.csv)"));
    // The same bytes as `kovis table ... --plane 3-2 --slice 1=2 --start 5,10 --size 12,6 --stride 4,3 --digits 6`.
    QCOMPARE(QString::fromStdString(fixtures::ReadFileBytes(csv.toStdString())),
             QString(" 21005, 21009, 21013\n 21305, 21309, 21313\n"));
    // Save (57603) writes again under the same name without asking.
    QFile::remove(csv);
    QVERIFY(fixture.run(cmd::kFileSave));
    QCOMPARE(fixture.questions().saveRequests.size(), 1u);
    QVERIFY(QFile::exists(csv));
    QVERIFY(fixture.questions().unexpected.isEmpty());
}

void TableTest::tableCommandOfTheTree() {
    AppFixture fixture;
    QVERIFY(fixture.openFile(QString::fromStdString(m_table)));
    auto* tree = dynamic_cast<QTreeWidget*>(fixture.frame().activeView()->widget());
    QVERIFY(tree);
    QList<QTreeWidgetItem*> items = tree->findItems("u16", Qt::MatchStartsWith | Qt::MatchRecursive);
    QVERIFY(!items.isEmpty());
    tree->setCurrentItem(items.front());
    AnswerTable(fixture, {{1029, "6"}});
    QVERIFY(fixture.run(cmd::kTable));  // "表作成"
    AppFixture::settle();
    auto* view = dynamic_cast<CSDataView*>(fixture.frame().activeView());
    QVERIFY(view);
    QCOMPARE(view->frame()->windowTitle(), "SDATA List: /u16(" + QString::fromStdString(m_table) + ")");
    QCOMPARE(QString::fromStdString(TableCsvBytes(Doc(view)->values(), Doc(view)->numberFormat())),
             QString("     0,     1,   255\n   256, 40000, 65535\n"));
}

// The document reads the snapshot its template passes, not the application's fields: here they
// still name another file and a three-dimensional dataset (which would ask for a plane first).
void TableTest::documentShowsWhatItsHandOffNames() {
    AppFixture fixture;
    fixture.app().m_strFilePath = QString::fromStdString(m_planes);
    fixture.app().m_strObjectPath = "/cube";
    HandOff handOff = fixture.app().handOff();
    QCOMPARE(handOff.filePath, QString::fromStdString(m_planes));
    QCOMPARE(handOff.objectPath, std::string("/cube"));
    handOff.filePath = QString::fromStdString(m_table);
    handOff.objectPath = "/u16";
    AnswerTable(fixture, {{1029, "6"}});
    QVERIFY(fixture.app().templateForCommand(cmd::kOpenTable)->openDocumentFile(handOff));
    AppFixture::settle();
    QCOMPARE(fixture.questions().dialogsShown, QStringList{"142"});
    auto* view = dynamic_cast<CSDataView*>(fixture.frame().activeView());
    QVERIFY(view);
    QCOMPARE(view->frame()->windowTitle(), "SDATA List: /u16(" + QString::fromStdString(m_table) + ")");
    QCOMPARE(QString::fromStdString(TableCsvBytes(Doc(view)->values(), Doc(view)->numberFormat())),
             QString("     0,     1,   255\n   256, 40000, 65535\n"));
}

void TableTest::oneColumnAndOneValue() {
    AppFixture fixture;
    AnswerTable(fixture);
    CSDataView* column = OpenTable(fixture, m_planes, "/column");
    QVERIFY(column);
    QCOMPARE(Doc(column)->values().columns, 1u);
    QCOMPARE(Doc(column)->values().rows, 100u);
    AnswerTable(fixture);
    CSDataView* scalar = OpenTable(fixture, m_planes, "/scalar");
    QVERIFY(scalar && scalar != column);
    QCOMPARE(Doc(scalar)->values().cellCount(), 1u);
    QCOMPARE(CellFormatter(Doc(scalar)->values(), Doc(scalar)->numberFormat()).text(0, 0), std::string("      42"));
    QCOMPARE(fixture.questions().dialogsShown, (QStringList{"142", "142"}));  // no plane to choose
}

// Pixel size 1000 on a one-dimensional variable-length string dataset: dialog 142 refuses it
// with the range prompt (it used to open a table of cells the read never filled, and crash).
void TableTest::oneDimensionalTextsKeepOneColumn() {
    AppFixture fixture;
    fixture.questions().answerDialog("142", [](QDialog& dialog) {
        auto type = [&](int id, const QString& text) {
            QLineEdit* edit = Control(dialog, id);
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, text);
        };
        dialog.show();
        type(1004, "1000");
        QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
        if (dialog.result() == QDialog::Accepted) return int(QDialog::Accepted);
        type(1004, "1");
        type(1001, "27");
        type(1005, "3");
        QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
        return dialog.result();
    });
    CSDataView* view = OpenTable(fixture, m_planes, "/textcolumn");
    QVERIFY(view);
    QCOMPARE(fixture.questions().messages, QStringList{"1 から 1 までの整数を入力してください。"});
    QCOMPARE(Doc(view)->values().columns, 1u);
    QCOMPARE(Doc(view)->values().rows, 3u);
    QCOMPARE(QString::fromStdString(TableCsvBytes(Doc(view)->values(), Doc(view)->numberFormat())),
             QString("t27\nt28\nt29\n"));
    view->frame()->resize(600, 300);
    AppFixture::settle();
    view->viewport()->grab();  // paints every visible cell
}

// Each refusal shows its message; a read that HDF5 refuses says below it what failed, as the
// command line prints it (the object, the filter whose plugin is missing, the external file).
void TableTest::refusalsLeaveNoWindow_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("regionLines");  // what dialog 142 is answered with; empty: not asked
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("detail");   // parts of the lines below the message
    const QString planes = "planes", ok = "-";
    QTest::newRow("six dimensions") << planes << "/six" << "" << "次元数は５次元までです" << QStringList{};
    QTest::newRow("compound") << planes << "/compound" << "" << "表として表示できない型です[複合型]" << QStringList{};
    QTest::newRow("enumeration") << planes << "/enum" << "" << "表として表示できない型です[列挙型]" << QStringList{};
    QTest::newRow("array") << planes << "/array" << "" << "表として表示できない型です[配列型]" << QStringList{};
    QTest::newRow("missing dataset") << planes << "/missing" << "" << "HDFファイルオープンエラー"
                                     << QStringList{"planes.h5", "/missing", "doesn't exist"};
    QTest::newRow("filter plugin missing") << "plugins" << "/missing" << ok << "HDFファイルオープンエラー"
                                           << QStringList{"filter 40000", "its plugin is missing"};
    QTest::newRow("external file refused") << "external" << "/ext" << ok << "HDFファイルオープンエラー"
                                           << QStringList{"/ext", "/etc/passwd", "lies outside the folder of"};
    // Refused by the region dialog before any read: the range prompt of the size to change.
    QTest::newRow("region beyond the plane") << planes << "/matrix" << "4" << "0 から 2 までの整数を入力してください。"
                                             << QStringList{};
}

void TableTest::refusalsLeaveNoWindow() {
    QFETCH(QString, file);
    QFETCH(QString, object);
    QFETCH(QString, regionLines);
    QFETCH(QString, message);
    QFETCH(QStringList, detail);
    AppFixture fixture;
    if (regionLines == "-") AnswerTable(fixture);
    else if (!regionLines.isEmpty()) AnswerTable(fixture, {{1000, regionLines}});
    const std::string& path = file == "plugins" ? m_plugins : file == "external" ? m_external : m_planes;
    QVERIFY(!OpenTable(fixture, path, object.toStdString()));
    QVERIFY(fixture.frame().childFrames().empty());
    QCOMPARE(fixture.questions().messages.size(), 1);
    const QString shown = fixture.questions().messages[0];
    QCOMPARE(shown.section("\n\n", 0, 0), message);
    QCOMPARE(shown.contains("\n\n"), !detail.isEmpty());
    for (const QString& piece : detail) QVERIFY2(shown.section("\n\n", 1).contains(piece), qPrintable(shown));
    QVERIFY(!shown.contains("root:"));  // what the refused file holds is never read
    QVERIFY(fixture.questions().unexpected.isEmpty());
}

void TableTest::cancelLeavesNoWindowAndNoMessage() {
    AppFixture fixture;
    fixture.questions().answerDialog("141", [](QDialog&) { return int(QDialog::Rejected); });
    QVERIFY(!OpenTable(fixture, m_planes, "/cube"));
    AnswerPlane(fixture, 0, "0");
    fixture.questions().answerDialog("142", [](QDialog&) { return int(QDialog::Rejected); });
    QVERIFY(!OpenTable(fixture, m_planes, "/cube"));
    QVERIFY(fixture.frame().childFrames().empty());
    QVERIFY(fixture.questions().messages.isEmpty());
    QVERIFY(fixture.questions().unexpected.isEmpty());
}

void TableTest::saveFailureIsReported() {
    AppFixture fixture;
    AnswerTable(fixture);
    QVERIFY(OpenTable(fixture, m_table, "/u8"));
    fixture.questions().answerSave(QString::fromStdString(m_dir.file("no/such/dir/t.csv")));
    QVERIFY(fixture.run(cmd::kFileSaveAs));
    QCOMPARE(fixture.questions().messages.size(), 1);
    QVERIFY(fixture.questions().messages.front().contains("t.csv"));
}

// The table's own HDF5 file chosen as the CSV's name: refused with the reason, the file intact.
void TableTest::savingOverTheShownFileIsRefused() {
    AppFixture fixture;
    AnswerTable(fixture);
    QVERIFY(OpenTable(fixture, m_table, "/u8"));
    const std::string before = fixtures::ReadFileBytes(m_table);
    fixture.questions().answerSave(QString::fromStdString(m_table));
    QVERIFY(fixture.run(cmd::kFileSaveAs));
    QCOMPARE(fixture.questions().messages.size(), 1);
    QVERIFY(fixture.questions().messages.front().contains("the output is the input file"));
    QVERIFY(fixtures::ReadFileBytes(m_table) == before);
}

void TableTest::gridHeadersAndCellsAreDrawn() {
    AppFixture fixture;
    AnswerPlane(fixture, 2, "1");
    AnswerTable(fixture, {{1000, "1"}, {1002, "2"}, {1004, "4"}});
    CSDataView* view = OpenTable(fixture, m_table, "/cube");
    QVERIFY(view);
    view->frame()->resize(900, 400);
    AppFixture::settle();
    QImage image = view->viewport()->grab().toImage();
    const int x = view->headerWidth(), h = view->cellHeight();
    QCOMPARE(image.pixelColor(x, h * 2 + h / 2), QColor(50, 50, 50));  // header column line
    QCOMPARE(image.pixelColor(x + view->cellWidth() * 3 + 1, h + h / 2).rgb(), QColor(Qt::white).rgb());
    bool blue = false, black = false;
    for (int px = x; px < x + view->cellWidth(); ++px)
        for (int py = 0; py < h; ++py) blue = blue || image.pixelColor(px, py).blue() > 150 && image.pixelColor(px, py).red() < 100;
    for (int px = x; px < x + view->cellWidth(); ++px)
        for (int py = h; py < 2 * h; ++py) black = black || image.pixelColor(px, py).lightness() < 60;
    QVERIFY(blue);   // column header 0001
    QVERIFY(black);  // the first cell
}

namespace {

// True when some pixel of `area` is not the background: text, a line or a header number.
bool DrawnIn(const QImage& image, QRect area, QRgb background) {
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != background) return true;
    return false;
}

bool BlueIn(const QImage& image, QRect area) {
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y).blue() > 150 && image.pixelColor(x, y).red() < 100) return true;
    return false;
}

}  // namespace

// 1e20 in "%8.2f" is 24 characters: it is cut at its cell's edge instead of running over the
// next cell, and nothing (no header number, no grid line) is drawn past the last column and row.
// (Two decimals are chosen: the default "%8.3f" would fall back to exponent form for 1e20.)
void TableTest::textStaysInItsCellAndNothingPastTheData() {
    AppFixture fixture;
    AnswerTable(fixture, {{1030, "2"}});
    CSDataView* view = OpenTable(fixture, m_table, "/wide");
    QVERIFY(view);
    view->frame()->resize(900, 400);
    AppFixture::settle();
    const QImage image = view->viewport()->grab().toImage();
    const QRgb background = view->viewport()->palette().color(QPalette::Base).rgb();
    const int x0 = view->headerWidth(), cw = view->cellWidth(), ch = view->cellHeight();
    QVERIFY(x0 + 3 * cw < image.width() && 4 * ch < image.height());
    // Cell (0, 1) shows "    1.00": its leading blanks stay blank.
    const int blanks = view->viewport()->fontMetrics().horizontalAdvance(QStringLiteral("   "));
    QVERIFY(!DrawnIn(image, QRect(x0 + cw + 2, ch + 2, blanks, ch - 4), background));
    QVERIFY(DrawnIn(image, QRect(x0 + 2, ch + 2, cw - 4, ch - 4), background));  // 1e20 itself
    // Right of the second column and below the second row: nothing at all.
    QVERIFY(!DrawnIn(image, QRect(x0 + 2 * cw + 2, 0, image.width(), image.height()), background));
    QVERIFY(!DrawnIn(image, QRect(0, 3 * ch + 2, image.width(), image.height()), background));
}

// Line numbers of five digits and more widen the header column instead of covering the first
// column of data.
void TableTest::rowHeaderWidensForLargeLineNumbers() {
    AppFixture fixture;
    AnswerTable(fixture, {{1001, "11990"}, {1005, "10"}});
    CSDataView* view = OpenTable(fixture, m_table, "/long");
    QVERIFY(view);
    view->frame()->resize(500, 400);
    AppFixture::settle();
    const QFontMetrics metrics = view->viewport()->fontMetrics();
    QVERIFY(view->headerWidth() >= metrics.horizontalAdvance(QStringLiteral("11999")) + 6);
    const QImage image = view->viewport()->grab().toImage();
    const int x0 = view->headerWidth(), ch = view->cellHeight();
    QVERIFY(BlueIn(image, QRect(0, ch + 1, x0, ch)));                              // the number 11990
    QVERIFY(!BlueIn(image, QRect(x0 + 1, ch + 1, view->cellWidth(), 10 * ch)));  // none over the data
}

// "新しいｳｨﾝﾄﾞｳを開く" (57648) in a table window: a second window of the same table.
void TableTest::anotherWindowOfATable() {
    AppFixture fixture;
    AnswerTable(fixture);
    CSDataView* view = OpenTable(fixture, m_table, "/u16");
    QVERIFY(view);
    fixture.frame().updateCommandStates();
    QAction* another = fixture.frame().action(cmd::kWindowNew);
    QVERIFY(another->isEnabled());
    another->trigger();
    AppFixture::settle();
    auto* second = dynamic_cast<CSDataView*>(fixture.frame().activeView());
    QVERIFY(second && second != view);
    QCOMPARE(second->document(), view->document());
    QCOMPARE(second->frame()->windowTitle(), view->frame()->windowTitle());
    QCOMPARE(second->headerWidth(), view->headerWidth());
    QCOMPARE(fixture.frame().childFrames().size(), std::size_t(2));
}

void TableTest::scrollLimits() {
    AppFixture fixture;
    AnswerTable(fixture);
    CSDataView* view = OpenTable(fixture, m_table, "/u8");
    QVERIFY(view);
    view->frame()->resize(300, 200);
    AppFixture::settle();
    QCOMPARE(view->horizontalScrollBar()->maximum(), 2);
    QCOMPARE(view->verticalScrollBar()->maximum(), 1);
    view->scrollColumns(ScrollAction::PageForward);
    QCOMPARE(view->firstColumn(), 2u);  // one data column left in view
    view->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(view->firstColumn(), 2u);
    QCOMPARE(view->horizontalScrollBar()->value(), 2);
    view->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(view->firstColumn(), 1u);
    view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    QCOMPARE(view->firstRow(), 1u);
    view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    QCOMPARE(view->firstRow(), 0u);
}

void TableTest::wheelScrollsRowsOrColumns() {
    AppFixture fixture;
    AnswerTable(fixture);
    CSDataView* view = OpenTable(fixture, m_planes, "/column");
    QVERIFY(view);
    auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(QPointF(50, 50), view->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &event);
    };
    wheel(-120, Qt::NoModifier);  // towards the user: later rows
    wheel(-120, Qt::NoModifier);
    QCOMPARE(view->firstRow(), 2u);
    QCOMPARE(view->verticalScrollBar()->value(), 2);
    wheel(120, Qt::NoModifier);
    QCOMPARE(view->firstRow(), 1u);
    wheel(120, Qt::ShiftModifier);  // one column only: stays at 0
    QCOMPARE(view->firstColumn(), 0u);
    for (int i = 0; i < 4; ++i) wheel(30, Qt::NoModifier);  // a fine wheel: one row per notch
    QCOMPARE(view->firstRow(), 0u);
    wheel(120, Qt::NoModifier);
    QCOMPARE(view->firstRow(), 0u);
}

// With KOVIS_SCREENSHOT_DIR set (run under xvfb-run for real fonts), saves the main window with
// a plane of a 3-D dataset as table.png there.
void TableTest::screenshot() {
    const QString dir = qEnvironmentVariable("KOVIS_SCREENSHOT_DIR");
    if (dir.isEmpty()) QSKIP("KOVIS_SCREENSHOT_DIR not set");
    const std::string file = m_dir.file("radiance.h5");
    {
        std::vector<float> values;
        for (int band = 0; band < 3; ++band)
            for (int line = 0; line < 200; ++line)
                for (int pixel = 0; pixel < 300; ++pixel)
                    values.push_back(static_cast<float>(80.0 + 40.0 * std::sin(line / 9.0) * std::cos(pixel / 13.0) +
                                                        band * 12.5 + pixel * 0.031));
        hdf::H5Writer writer(file);
        writer.dataset("/Data/Radiance", hdf::StoredType::Float32, {3, 200, 300}, values);
    }
    AppFixture fixture;
    AnswerPlane(fixture, 2, "1");
    AnswerTable(fixture, {{1000, "100"}, {1001, "20"}, {1004, "200"}, {1005, "180"}, {1002, "2"}});
    CSDataView* view = OpenTable(fixture, file, "/Data/Radiance");
    QVERIFY(view);
    fixture.frame().resize(1000, 620);
    view->frame()->setGeometry(8, 8, 960, 500);
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.frame()));
    AppFixture::settle();
    QVERIFY(fixture.frame().grab().save(dir + "/table.png"));
}

QTEST_MAIN(TableTest)
#include "tst_table.moc"
