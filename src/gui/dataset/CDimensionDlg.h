#pragma once
// Dialog 141 "次元指定": the plane of a dataset of three to five dimensions. One list entry per
// pair of dimensions; the other dimensions are cut at the indexes typed in the slice rows.
#include <QDialog>
#include <array>
#include <string>
#include <vector>

#include "core/dataset/DimensionChoice.h"

class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace kovis::gui {

class CDimensionDlg : public QDialog {
    Q_OBJECT
public:
    explicit CDimensionDlg(QWidget* parent = nullptr);

    // The dataset's rank and extents (MakePlaneSelection), and the information text of edit 1028.
    // The plane of the last two dimensions is selected, as pictures are mostly stored.
    void setPlane(const PlaneSelection& plane);
    // Selects the plane and slice indexes of earlier roles (ignored when they do not fit).
    void preselect(const DimensionRoles& roles);
    void setInfoText(const std::string& text);

    // After "OK": the roles of the five dimensions (pixel -1, line -2, cut index otherwise).
    const DimensionRoles& roles() const { return m_roles; }

    void accept() override;

private:
    void selectionChanged();
    void selectPair(int a, int b);
    // The chosen list entry as (a, b); false when none is selected.
    bool chosenPair(int& a, int& b) const;

    PlaneSelection m_plane;
    DimensionRoles m_roles{kRolePixel, kRolePixel, kRolePixel, kRolePixel, kRolePixel};
    QPlainTextEdit* m_info;
    QListWidget* m_list;
    std::array<QLineEdit*, kSliceRows> m_labels{};
    std::array<QLineEdit*, kSliceRows> m_values{};
};

// For a plane of rank 3-5 (plane.needsDimensionChoice()), shows dialog 141 with the information
// text of `objectPath` and applies the chosen roles; false when the user cancelled. Other ranks
// need no choice: true at once.
// The dialog starts on the choice made last for the same dataset (path and shape) in this run.
bool AskForPlane(PlaneSelection& plane, const std::string& objectPath, QWidget* owner = nullptr);

}  // namespace kovis::gui
