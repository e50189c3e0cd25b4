// The viewer from start to first picture: a whole viewer process (main frame shown) that opens
// one dataset as a grey image through the image command, the region dialog answered with its
// defaults, and prints when the first paint of its preview (or picture) and that of the picture
// itself happened, in milliseconds since the process started. bench/gui_first_picture.py runs it several times and prints medians.
//
//     gui_first_picture FILE DATASET
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <unistd.h>

#include "gui/framework/CommandIds.h"
#include "gui/image/CImageView.h"
#include "gui/shell/CPlivexApp.h"
#include "support/AppFixture.h"

namespace {

// Milliseconds since this process started (its start time in /proc against the boot clock).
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

// Notes the first paint of an image view that holds a preview or a picture, and the first that
// holds the picture itself.
class PaintWatch : public QObject {
public:
    double firstPaint = -1, picturePaint = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || picturePaint >= 0) return false;
        auto* view = qobject_cast<kovis::gui::CImageView*>(watched->parent());
        if (!view || watched != view->viewport()) return false;
        const bool picture = !view->m_image.empty(), preview = view->isReading() && !view->preview().empty();
        if ((picture || preview) && firstPaint < 0) firstPaint = MillisecondsSinceStart();
        if (picture) picturePaint = MillisecondsSinceStart();
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gui_first_picture FILE DATASET\n");
        return 2;
    }
    const double atMain = MillisecondsSinceStart();
    QApplication application(argc, argv);
    PaintWatch watch;
    application.installEventFilter(&watch);
    kovis::testing::AppFixture fixture;
    const double appReady = MillisecondsSinceStart();
    fixture.app().m_strFilePath = QString::fromLocal8Bit(argv[1]);
    fixture.app().m_strObjectPath = argv[2];
    fixture.questions().answerDialog("136", [](QDialog& dialog) {
        dialog.setResult(QDialog::Rejected);
        if (auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("1"))) ok->click();
        return dialog.result();
    });
    const double command = MillisecondsSinceStart();
    if (!fixture.run(kovis::gui::cmd::kOpenImage)) {
        std::fprintf(stderr, "the image command did not open a picture\n");
        return 1;
    }
    const double commandReturned = MillisecondsSinceStart();
    QElapsedTimer waited;
    waited.start();
    while (watch.picturePaint < 0 && waited.elapsed() < 300000) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (watch.picturePaint < 0) {
        std::fprintf(stderr, "no picture was painted\n");
        return 1;
    }
    std::printf("main %.0f ms, application ready %.0f ms, image command %.0f ms, command returned %.0f ms, "
                "first picture %.0f ms, full picture %.0f ms\n",
                atMain, appReady, command, commandReturned, watch.firstPaint, watch.picturePaint);
    return 0;
}
