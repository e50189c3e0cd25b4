// 表示 > 最新の情報に更新 (F5): the tree window walks its file again, so a file that another
// program is writing shows its new objects and extents, and the groups that were open and the
// item that was current stay so where they still exist.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTreeWidget>
#include <QtTest>
#include <filesystem>

#include "core/hdf/H5Writer.h"
#include "fixtures/InUseFiles.h"
#include "fixtures/RangeServer.h"
#include "gui/catalogue/CVGroupListDoc.h"
#include "gui/catalogue/CVGroupView.h"
#include "gui/framework/CommandIds.h"
#include "gui/framework/MainFrame.h"
#include "gui/shell/CPlivexApp.h"
#include "support/AppFixture.h"

using namespace kovis;
using namespace kovis::gui;
using kovis::testing::AppFixture;

namespace {

// The active tree window.
CVGroupView* ActiveTree(AppFixture& fixture) { return dynamic_cast<CVGroupView*>(fixture.frame().activeView()); }

QTreeWidgetItem* Item(QTreeWidget* tree, const QString& prefix) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0).startsWith(prefix)) return *it;
    return nullptr;
}

// The records' texts, depth first, open or not.
QStringList ItemTexts(QTreeWidget* tree) {
    QStringList texts;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (CTTView::nodeOf(*it)) texts << (*it)->text(0);
    return texts;
}

// F5 as the keyboard gives it to the tree that has the focus.
void PressF5(AppFixture& fixture, QTreeWidget* tree) {
    fixture.frame().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&fixture.frame()));
    tree->setFocus();
    fixture.frame().updateCommandStates();
    QVERIFY(fixture.frame().action(cmd::kRefresh)->isEnabled());
    QTest::keyClick(tree, Qt::Key_F5);
    AppFixture::settle();
}

// Selects the item whose text starts with `prefix` as a click does.
void ClickOn(QTreeWidget* tree, const QString& prefix) {
    QTreeWidgetItem* item = Item(tree, prefix);
    QVERIFY2(item, qPrintable(prefix));
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    QCOMPARE(tree->currentItem(), item);
}

}  // namespace

class RefreshTest : public QObject {
    Q_OBJECT
private slots:
    void menuEntryAndKey();
    void aFileBeingWrittenShowsWhatWasAdded_data();
    void aFileBeingWrittenShowsWhatWasAdded();
    void aRemoteFileIsReadAgain();
    void aFailedRefreshKeepsTheTree();
};

void RefreshTest::menuEntryAndKey() {
    AppFixture fixture;
    const std::string path = fixture.dir().file("small.h5");
    hdf::H5Writer(path).dataset("/x", hdf::StoredType::Int16, {3}, std::vector<std::int16_t>(3));
    fixture.openFile(QString::fromStdString(path));
    QAction* refresh = fixture.frame().action(cmd::kRefresh);
    QCOMPARE(refresh->text(), QString("最新の情報に更新(&R)\tF5"));
    QCOMPARE(refresh->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::Key_F5)});
    // In the 表示 menu of the document windows.
    QMenu* view = nullptr;
    for (QAction* title : fixture.frame().menuBar()->actions())
        if (title->text() == "表示(&V)") view = title->menu();
    QVERIFY(view);
    QVERIFY(view->actions().contains(refresh));
    // KOVIS_SCREENSHOT_DIR set: a picture of the menu, to look at.
    const QString dir = qEnvironmentVariable("KOVIS_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.frame()));
    fixture.frame().updateCommandStates();
    view->popup(fixture.frame().mapToGlobal(QPoint(60, 40)));
    QVERIFY(QTest::qWaitForWindowExposed(view));
    QVERIFY(view->grab().save(dir + "/refresh-menu.png"));
    view->close();
}

void RefreshTest::aFileBeingWrittenShowsWhatWasAdded_data() {
    QTest::addColumn<bool>("swmr");
    QTest::newRow("held open by its writer") << false;
    QTest::newRow("written in SWMR mode") << true;
}

void RefreshTest::aFileBeingWrittenShowsWhatWasAdded() {
    QFETCH(bool, swmr);
    AppFixture fixture;
    const std::string path = fixture.dir().file("growing.h5");
    // SWMR writers of HDF5 1.10 cannot add objects: that file has /series only.
    fixtures::HeldFile writer(path, swmr, 16);
    if (!swmr) {
        writer.addDataset("/grp/first", 3);
        writer.addDataset("/other/x", 2);
    }
    fixture.openFile(QString::fromStdString(path));
    CVGroupView* tree = ActiveTree(fixture);
    QVERIFY(tree);
    if (!swmr) Item(tree, "grp")->setExpanded(true);
    ClickOn(tree, "series dim( 16 )");

    writer.append(24);
    if (!swmr) writer.addDataset("/grp/second", 5);
    PressF5(fixture, tree);

    QCOMPARE(ActiveTree(fixture), tree);
    if (swmr) {
        QCOMPARE(ItemTexts(tree), QStringList{"series dim( 40 )"});
    } else {
        QCOMPARE(ItemTexts(tree), (QStringList{"grp", "first dim( 3 )", "second dim( 5 )", "other", "x dim( 2 )",
                                               "series dim( 40 )"}));
        QVERIFY(Item(tree, "grp")->isExpanded());
        QVERIFY(!Item(tree, "other")->isExpanded());
    }
    QCOMPARE(tree->currentItem(), Item(tree, "series"));
    QVERIFY(tree->currentItem()->isSelected());
    QCOMPARE(tree->selectedItems().size(), 1);
    QVERIFY2(fixture.questions().messages.isEmpty(), qPrintable(fixture.questions().messages.join('\n')));

    // The document's commands act on the new records: the table of the current item is posted
    // with its path.
    QVERIFY(fixture.run(cmd::kTable));
    QCOMPARE(fixture.app().handOff().objectPath, std::string("/series"));
}

void RefreshTest::aRemoteFileIsReadAgain() {
    AppFixture fixture;
    const std::string served = fixture.dir().file("granule.h5");
    auto write = [&](std::uint64_t lines, bool more) {
        // Written beside and renamed over, so the server never sends half a file.
        const std::string next = fixture.dir().file("next.h5");
        {
            hdf::H5Writer w(next);
            w.dataset("/Data/Radiance", hdf::StoredType::Int16, {lines, 5}, std::vector<std::int16_t>(lines * 5));
            w.dataset("/Data/Lat", hdf::StoredType::Float32, {lines}, std::vector<float>(lines));
            if (more) w.dataset("/Data/Lon", hdf::StoredType::Float32, {lines}, std::vector<float>(lines));
            else w.dataset("/Old", hdf::StoredType::Float32, {2}, std::vector<float>(2));
        }
        std::filesystem::rename(next, served);
    };
    write(4, false);
    fixtures::RangeServer server(fixture.dir().path().string());
    const QString url = QString::fromStdString(server.url("granule.h5"));
    fixture.app().OpenCommandLineFiles({url});
    AppFixture::settle();
    CVGroupView* tree = ActiveTree(fixture);
    QVERIFY(tree);
    Item(tree, "Data")->setExpanded(true);
    ClickOn(tree, "Radiance dim( 4 5 )");

    write(9, true);
    PressF5(fixture, tree);

    QCOMPARE(ItemTexts(tree), (QStringList{"Data", "Lat dim( 9 )", "Lon dim( 9 )", "Radiance dim( 9 5 )"}));
    QVERIFY(Item(tree, "Data")->isExpanded());
    QCOMPARE(tree->currentItem(), Item(tree, "Radiance"));
    QVERIFY(tree->currentItem()->isSelected());
    QVERIFY2(fixture.questions().messages.isEmpty(), qPrintable(fixture.questions().messages.join('\n')));
}

// A file that can no longer be read is reported, and the tree stays as it was.
void RefreshTest::aFailedRefreshKeepsTheTree() {
    AppFixture fixture;
    const std::string path = fixture.dir().file("gone.h5");
    {
        hdf::H5Writer w(path);
        w.dataset("/g/a", hdf::StoredType::Int16, {3}, std::vector<std::int16_t>(3));
        w.dataset("/g/b", hdf::StoredType::Int16, {2}, std::vector<std::int16_t>(2));
    }
    fixture.openFile(QString::fromStdString(path));
    CVGroupView* tree = ActiveTree(fixture);
    QVERIFY(tree);
    Item(tree, "g")->setExpanded(true);
    ClickOn(tree, "b dim( 2 )");
    const QStringList before = ItemTexts(tree);

    std::filesystem::remove(path);
    fixture.questions().answerMessage(QMessageBox::Ok);
    PressF5(fixture, tree);

    QCOMPARE(fixture.questions().messages.size(), 1);
    QVERIFY2(fixture.questions().messages[0].startsWith("HDFファイルオープンエラー\n"),
             qPrintable(fixture.questions().messages[0]));
    QVERIFY2(fixture.questions().messages[0].contains("gone.h5"), qPrintable(fixture.questions().messages[0]));
    QCOMPARE(ItemTexts(tree), before);
    QVERIFY(Item(tree, "g")->isExpanded());
    QCOMPARE(tree->currentItem(), Item(tree, "b dim( 2 )"));
}

QTEST_MAIN(RefreshTest)
#include "tst_refresh.moc"
