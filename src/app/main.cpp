// kovis-viewer: the desktop viewer.
#include <QApplication>

#include "core/hdf/HdfError.h"
#include "gui/shell/CPlivexApp.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KOVIS HDF Viewer"));
    kovis::hdf::SilenceLibraryErrors();
    // Declared after the QApplication so that it is destroyed first: widgets must not outlive the
    // application object.
    kovis::gui::CPlivexApp app;
    if (!app.InitInstance()) return 1;
    // mid(1) drops the program's own name.
    app.OpenCommandLineFiles(QCoreApplication::arguments().mid(1));
    return application.exec();
}
