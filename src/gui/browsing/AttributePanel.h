#pragma once
#include <QDockWidget>
#include <QPointer>
#include <functional>
#include <string>

class QLabel;
class QPlainTextEdit;
class QTimer;

namespace kovis::gui {

class CMainFrame;

// The attributes and storage of the object selected in the active file tree, docked beside the
// document windows. It follows the selection: each change is read once the selection has rested
// for a moment, so moving through the tree with the arrow keys does not read every object passed.
class AttributePanel : public QDockWidget {
    Q_OBJECT
public:
    // The main frame's panel, made and docked on the right the first time it is asked for.
    static AttributePanel* Of(CMainFrame* frame);

    // Shows `objectPath` ("/" for the file's global attributes) of the HDF5 file `filePath` after
    // the rest delay; `caption` names it above the text.
    void follow(const QString& filePath, const std::string& objectPath, const QString& caption);
    // The file changed: the next follow() reads again, even for the object shown.
    void forget() {
        m_filePath.clear();
        m_objectPath.clear();
    }
    // Shows `text` for `objectPath` at once, reading nothing: what a link points to.
    void showText(const QString& filePath, const std::string& objectPath, const QString& caption, const QString& text);
    // Reads and shows what follow() asked for now (tests, and a selection that should show at once).
    void showNow();

    QString text() const;
    QString caption() const;
    QString filePath() const { return m_filePath; }
    const std::string& objectPath() const { return m_objectPath; }

    static constexpr int kRestMilliseconds = 150;

    // What the panel's button does: open what it shows as a window.
    void setWindowOpener(std::function<void()> opener) { m_opener = std::move(opener); }
    void openWindow() const {
        if (m_opener) m_opener();
    }

private:
    explicit AttributePanel(QWidget* parent);

    QLabel* m_caption = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QTimer* m_rest = nullptr;
    QString m_filePath;
    std::string m_objectPath;
    QString m_pendingCaption;
    bool m_pending = false;
    std::function<void()> m_opener;
};

}  // namespace kovis::gui
