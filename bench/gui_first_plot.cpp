// A long 1-D dataset from command to first plot: a whole viewer process (main frame shown) opens
// the dataset through the image command, which shows 1-D data as a line plot, and prints when the
// plot was first painted with its series (milliseconds since the process started), how many points
// Qt Charts was handed, and the process's peak resident memory. bench/gui_first_plot.py runs it
// several times against a baseline read of the same dataset by h5py and numpy.
//
//     gui_first_plot FILE DATASET
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "gui/framework/CommandIds.h"
#include "gui/plots/SeriesChartView.h"
#include "gui/shell/CPlivexApp.h"
#include "support/AppFixture.h"

namespace {

double MillisecondsSinceStart() {
    std::ifstream stat("/proc/self/stat");
    std::string field;
    for (int i = 0; i < 22 && stat >> field; ++i) {
    }
    const double startSeconds = std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return (static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9 - startSeconds) * 1e3;
}

// Notes the first paint of a chart that holds a drawn series.
class PaintWatch : public QObject {
public:
    double firstPlot = -1;
    int points = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || firstPlot >= 0) return false;
        auto* chart = qobject_cast<kovis::gui::SeriesChartView*>(watched->parent());
        if (!chart || watched != chart->viewport() || chart->drawnPoints() == 0) return false;
        firstPlot = MillisecondsSinceStart();
        points = chart->drawnPoints();
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gui_first_plot FILE DATASET\n");
        return 2;
    }
    QApplication application(argc, argv);
    PaintWatch watch;
    application.installEventFilter(&watch);
    kovis::testing::AppFixture fixture;
    fixture.app().m_strFilePath = QString::fromLocal8Bit(argv[1]);
    fixture.app().m_strObjectPath = argv[2];
    const double command = MillisecondsSinceStart();
    fixture.run(kovis::gui::cmd::kOpenImage);
    QElapsedTimer waited;
    waited.start();
    while (watch.firstPlot < 0 && waited.elapsed() < 300000) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (watch.firstPlot < 0) {
        std::fprintf(stderr, "no plot was painted\n");
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("command %.0f ms, first plot %.0f ms, points drawn %d, peak memory %.0f MiB\n", command,
                watch.firstPlot, watch.points, static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
