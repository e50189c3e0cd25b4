/*
 * Turns the text of line edits into numbers and builds the edits that hold them. Each reader
 * parses the text and, when it does not fit, calls RefuseField and returns nullopt, so the caller
 * need only stop. The range check is built on the plain integer read, and one read therefore shows
 * at most one prompt.
 */
#include "gui/processing/DialogFields.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "core/dataset/NumberField.h"
#include "core/strings/Messages.h"
#include "gui/dataset/RegionDialog.h"
#include "gui/framework/MessageBox.h"

namespace kovis::gui {

void RefuseField(QLineEdit* edit, int number, const QStringList& args, QWidget* owner) {
    ShowMessage(number, args, QMessageBox::Ok, QMessageBox::NoIcon, owner);
    edit->setFocus();
    edit->selectAll();
}

std::optional<int> TakeIntegerField(QLineEdit* edit, QWidget* owner) {
    std::optional<std::int64_t> value = ParseSignedField(edit->text().toStdString());
    if (!value) {
        RefuseField(edit, msg::kPromptInteger, {}, owner);
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

std::optional<int> TakeIntegerFieldInRange(QLineEdit* edit, int low, int high, QWidget* owner) {
    std::optional<int> value = TakeIntegerField(edit, owner);
    if (!value) return std::nullopt;
    if (*value < low || *value > high) {
        RefuseField(edit, msg::kPromptRange, {QString::number(low), QString::number(high)}, owner);
        return std::nullopt;
    }
    return value;
}

std::optional<float> ParseFloatField(const QString& text) {
    const std::string bytes = text.trimmed().toStdString();
    if (bytes.empty()) return std::nullopt;
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    const float value = std::strtof(bytes.c_str(), &end);
    // The end pointer must reach the last byte, which rejects "1.5x"; ERANGE rejects "1e50", and
    // isfinite rejects "inf" and "nan", which strtof itself accepts.
    if (end != bytes.c_str() + bytes.size() || errno == ERANGE || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<float> TakeFloatField(QLineEdit* edit, QWidget* owner) {
    std::optional<float> value = ParseFloatField(edit->text());
    if (!value) RefuseField(edit, msg::kPromptReal, {}, owner);
    return value;
}

QLineEdit* MakeNumberEdit(int id, QWidget* parent, int digits) {
    auto* edit = new QLineEdit(parent);
    NameControl(edit, id);
    const QFontMetrics metrics(edit->font());
    // Limits only what is visible: no maximum length is set, so longer text can still be typed.
    edit->setFixedWidth(metrics.horizontalAdvance(QString(digits, QLatin1Char('0'))) + 14);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

}  // namespace kovis::gui
