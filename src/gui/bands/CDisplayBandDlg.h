#pragma once
#include <QDialog>
#include <array>
#include <optional>

#include "gui/catalogue/ColourBandDialogs.h"

namespace kovis::gui {

class BandList;

// Dialog 148: the blue, green and red bands of a file in the viewer's own format, chosen from its
// band list or typed as numbers. It opens on three different bands when the list has three.
class CDisplayBandDlg : public QDialog {
public:
    explicit CDisplayBandDlg(QWidget* parent = nullptr);

    // After OK: red, green, blue texts and catalogue numbers.
    const std::optional<ColourBandChoice>& choice() const { return m_choice; }
    BandList* list(int controlId) const;

    void accept() override;

private:
    std::array<BandList*, 3> m_lists{};  // 1011 B, 1012 G, 1013 R
    std::optional<ColourBandChoice> m_choice;
};

// Runs dialog 148 over `owner`; nullopt on cancel.
std::optional<ColourBandChoice> ChooseFromBandList(QWidget* owner);

}  // namespace kovis::gui
