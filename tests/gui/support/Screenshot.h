#pragma once
#include <QString>
#include <QWidget>
#include <QtTest>

namespace kovis::testing {

// With KOVIS_SCREENSHOT_DIR set (run under xvfb-run with QT_QPA_PLATFORM=xcb), saves `widget`
// there as a PNG for review and for the README.
inline void SaveScreenshot(QWidget& widget, const QString& name) {
    const QString dir = qEnvironmentVariable("KOVIS_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QVERIFY(widget.grab().save(dir + "/" + name));
}

}  // namespace kovis::testing
