// kovis-viewer: the desktop viewer.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("KOVIS HDF Viewer "));
    window.show();
    return app.exec();
}
