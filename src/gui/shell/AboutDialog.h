#pragma once
#include <QDialog>

namespace kovis::gui {

// Dialog 100: the program's name and version, icon 128 and an OK button (control 1).
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);
};

}  // namespace kovis::gui
