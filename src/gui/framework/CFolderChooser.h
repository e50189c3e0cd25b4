#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>

namespace kovis::gui {

// Lets the user pick a folder, starting at a given one. Browse() returns 1 when a folder with a
// file-system path was chosen (then GetPath() gives it), 0 on cancel.
class CFolderChooser {
public:
    CFolderChooser(QString prompt, QString initialDir, QWidget* owner);
    virtual ~CFolderChooser() = default;

    void SetInitialDir(const QString& folder) { m_strInitialDir = folder; }
    int Browse();
    QString GetPath() const { return m_strFolder; }

    static QString Caption() { return QStringLiteral("フォルダの参照"); }

private:
    QString m_strTitle;
    QPointer<QWidget> m_hwndOwner;
    QString m_strFolder;
    QString m_strInitialDir;
};

}  // namespace kovis::gui
