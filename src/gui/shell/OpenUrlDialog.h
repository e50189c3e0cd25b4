#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kovis::gui {

// "URLを開く": the address of a remote HDF5 file (http://, https:// or s3://bucket/key). OK
// (control 1) is enabled only for such an address; the edit is named "url".
class OpenUrlDialog : public QDialog {
    Q_OBJECT
public:
    explicit OpenUrlDialog(QWidget* parent = nullptr);
    QString url() const;

private:
    QLineEdit* m_url;
    QPushButton* m_ok;
};

}  // namespace kovis::gui
