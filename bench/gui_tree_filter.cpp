// The file tree's filter box on 100,000 records (100 groups of 1,000 datasets): the time of one
// keystroke (pattern to shown tree) for a substring and a wildcard matching few records, one
// matching a tenth of them, and clearing the box, each as a ratio to opening the same file as a
// tree (walk and fill), measured in the same run.
//
//     gui_tree_filter [GROUPS PER_GROUP]
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "BenchSupport.h"
#include "fixtures/CatalogueFiles.h"
#include "gui/browsing/TreeFilter.h"
#include "gui/catalogue/CVGroupView.h"
#include "gui/framework/MainFrame.h"
#include "gui/shell/CPlivexApp.h"
#include "support/AppFixture.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    const int groups = argc > 2 ? std::atoi(argv[1]) : 100;
    const int perGroup = argc > 2 ? std::atoi(argv[2]) : 1000;
    kovis::testing::AppFixture fixture;
    const std::string file = fixture.dir().file("wide.h5");
    kovis::fixtures::WriteWideFile(file, groups, perGroup);

    kovis::gui::CVGroupView* view = nullptr;
    const double open = kovis::bench::BestSeconds(3, [&] {
        fixture.openFile(QString::fromStdString(file));
        view = dynamic_cast<kovis::gui::CVGroupView*>(fixture.frame().activeView());
    });
    if (!view) return 2;
    std::printf("%d records\n", static_cast<int>(view->filter()->entries().size()));
    struct Case {
        const char* name;
        const char* pattern;
    };
    const Case cases[] = {
        {"substring, 1 match", "group42/set999"},
        {"substring, 10% match", "group1"},
        {"wildcard on names, 100 matches", "set12?"},
        {"wildcard on paths, 1 match", "/group7*/set5"},
    };
    // One keystroke: the pattern typed, the tree shown; then the box cleared (everything shown
    // again, the groups as they were).
    auto best = [](int repeats, auto&& setUp, auto&& work) {
        double fastest = 1e9;
        for (int i = 0; i < repeats; ++i) {
            setUp();
            QElapsedTimer timer;
            timer.start();
            work();
            QApplication::processEvents();
            fastest = std::min(fastest, static_cast<double>(timer.nsecsElapsed()) * 1e-9);
        }
        return fastest;
    };
    for (const Case& c : cases) {
        const QString pattern = QString::fromLatin1(c.pattern);
        const double typed = best(5, [&] { view->filterBox()->clear(); }, [&] { view->filterBox()->setText(pattern); });
        const double cleared = best(5, [&] { view->filterBox()->setText(pattern); }, [&] { view->filterBox()->clear(); });
        kovis::bench::PrintRatio(c.name, typed, open, "opening the tree", 0.1);
        kovis::bench::PrintRatio("  then clearing the box", cleared, open, "opening the tree", 1.0);
    }
    const double matchOnly = kovis::bench::BestSeconds(5, [&] {
        kovis::gui::TreeFilter& filter = const_cast<kovis::gui::TreeFilter&>(*view->filter());
        filter.setPattern(QStringLiteral("set12?"));
        volatile std::size_t kept = filter.keep().size();
        (void)kept;
        filter.setPattern(QString());
    });
    kovis::bench::PrintRatio("match pass alone (wildcard)", matchOnly, open, "opening the tree", 0.1);
    return 0;
}
