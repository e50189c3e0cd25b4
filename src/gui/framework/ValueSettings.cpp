/*
 * Reads and writes the "Values" settings through a QSettings object made anew for each call, so
 * nothing is cached here.
 */
#include "gui/framework/ValueSettings.h"

#include <QCoreApplication>
#include <QSettings>

namespace kovis::gui {
namespace {

QSettings Settings() {
    // The viewer's settings, beside its recent-file list.
    return QSettings(QCoreApplication::organizationName(), QStringLiteral("KOVIS HDF Viewer"));
}

}  // namespace

bool ShowStoredValues() { return Settings().value(QStringLiteral("Values/ShowStored"), false).toBool(); }

void SetShowStoredValues(bool stored) { Settings().setValue(QStringLiteral("Values/ShowStored"), stored); }

values::NoDataColour NoDataColourSetting() {
    const QByteArray text = Settings().value(QStringLiteral("Values/NoDataColour")).toString().toLatin1();
    values::NoDataColour colour = values::kDefaultNoDataColour;
    // A failed parse returns the constant and not `colour`, so the result does not depend on what
    // the parser left in it.
    if (text.isEmpty() || !values::ParseNoDataColour(text.constData(), colour)) return values::kDefaultNoDataColour;
    return colour;
}

}  // namespace kovis::gui
