#pragma once
// The region block shared by dialogs 140, 136 and 142: start, size and stride for pixels and
// lines, the "1/" scale and the information text. Subclasses add their display options.
#include <QBoxLayout>
#include <QDialog>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "core/dataset/PlaneSelection.h"
#include "core/dataset/Region.h"
#include "core/dataset/RegionCheck.h"

class QGridLayout;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace kovis::gui {

class RegionDialog : public QDialog {
    Q_OBJECT
public:
    // The information text (lines separated by "\r\n" or "\n") shown in edit 1008.
    void setInfoText(const std::string& text);
    // The plane's size: the region starts as the whole plane, stride 1, scale 1. The plane is
    // taken as two-dimensional; setPlane tells the dialog about planes of other ranks.
    void setPlaneSize(std::uint64_t width, std::uint64_t height);
    // The plane the region is chosen in (its rank and size; the region fields are ignored): the
    // region starts as with setPlaneSize, and OK refuses what the plane cannot show (a rank-1
    // plane has one column: pixel start 0, size 1, stride 1).
    void setPlane(const PlaneSelection& plane);
    // The region as the user left it; valid after the dialog was accepted.
    const Region& region() const { return m_region; }

protected:
    // `scaleLimit` 0: any unsigned scale; otherwise the scale must lie in 1..scaleLimit.
    RegionDialog(int resource, const QString& caption, std::uint64_t scaleLimit, QWidget* parent);

    // Where the subclass puts its option controls (below the region block, above the buttons).
    QVBoxLayout* optionsLayout() const { return m_options; }
    // Checks an unsigned edit; on failure shows 61719 and focuses it.
    bool takeUnsigned(QLineEdit* edit, std::uint64_t& value);
    // Validation of the subclass's own fields, after the region block; false keeps the dialog open.
    virtual bool takeOptions() { return true; }

    QLineEdit* makeEdit(int id);

public:
    void accept() override;

private:
    bool takeRegion();
    QLineEdit* editOf(RegionField field) const;

    std::uint64_t m_scaleLimit;
    PlaneSelection m_plane;  // rank and size of the plane; the region fields are the dialog's
    Region m_region;
    QPlainTextEdit* m_info = nullptr;
    QLineEdit *m_startPixel, *m_startLine, *m_sizePixel, *m_sizeLine, *m_stridePixel, *m_strideLine, *m_scale;
    QVBoxLayout* m_options = nullptr;
};

// Names a control by its control number, so tests (and readers) find it.
void NameControl(QWidget* control, int id);

// Adds the dialog's "OK" (control 1, the default button) and "ｷｬﾝｾﾙ" (control 2) to `buttons`,
// wired to accept and reject.
void AddOkCancelButtons(QDialog* dialog, QBoxLayout* buttons);

}  // namespace kovis::gui
