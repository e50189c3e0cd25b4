/*
 * Carries file paths between Qt strings and the core's byte strings in both directions, and turns
 * bytes the user wrote into text for the screen.
 */
#include "gui/framework/Paths.h"

#include <QFile>
#include <QStringDecoder>

namespace kovis::gui {

std::string ToCorePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString FromCorePath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

QString DecodeUserText(const std::string& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!utf8.hasError()) return text;
    QStringDecoder shiftJis("Shift_JIS");
    if (shiftJis.isValid()) return shiftJis(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // Without a Shift_JIS codec the UTF-8 result stands, with replacement characters for the bad
    // bytes.
    return text;
}

}  // namespace kovis::gui
