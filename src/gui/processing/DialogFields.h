#pragma once
// The data exchange of the processing dialogs' edits: a field that does not read as its kind of
// number shows the validation prompt, gets the focus back with its text selected, and the action
// that read it stops.
#include <QString>
#include <optional>

class QLineEdit;
class QWidget;

namespace kovis::gui {


// A 32-bit signed integer; prompt 61712 otherwise.
std::optional<int> TakeIntegerField(QLineEdit* edit, QWidget* owner);
// An integer within low..high; prompt 61712 for text that is no integer, 61714 for one outside.
std::optional<int> TakeIntegerFieldInRange(QLineEdit* edit, int low, int high, QWidget* owner);
// A finite single-precision number (blanks around it allowed); prompt 61713 otherwise.
std::optional<float> TakeFloatField(QLineEdit* edit, QWidget* owner);
// Parses what TakeFloatField accepts, without a prompt.
std::optional<float> ParseFloatField(const QString& text);

// Shows the string-table prompt `number` over `owner`, then puts the focus back into `edit`.
void RefuseField(QLineEdit* edit, int number, const QStringList& args, QWidget* owner);

// An edit of the processing dialogs, named by its control number.
QLineEdit* MakeNumberEdit(int id, QWidget* parent, int digits = 6);

}  // namespace kovis::gui
