#pragma once
#include <QDialog>
#include <QString>
#include <array>
#include <optional>

#include "core/bands/BandSetDefinition.h"
#include "gui/catalogue/ColourBandDialogs.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kovis::gui {

// Dialog 137: the blue, green and red bands of a colour composite, chosen from the display groups
// of the band-set definition files in a directory.
class CDisplayBandDefDlg : public QDialog {
public:
    // Opens on `directory`, listing its definition files and loading the first.
    explicit CDisplayBandDefDlg(const QString& directory, QWidget* parent = nullptr);

    // After OK: the red, green and blue entry texts (empty where a list has no choice).
    const std::optional<ColourBandChoice>& choice() const { return m_choice; }
    const QString& directory() const { return m_directory; }
    const BandSetDefinition& definition() const { return m_definition; }

    void accept() override;
    void reject() override;

private:
    void listDirectory();
    void rebuildFromDirectory();
    void loadLevel(int index);
    void showGroup(int row);
    void clearBandLists();
    void chooseDirectory();
    void onDirectoryEdited(const QString& text);

    QString m_directory;
    BandSetDefinition m_definition;  // of the level chosen; empty otherwise
    QLineEdit* m_directoryEdit = nullptr;
    QPushButton* m_browse = nullptr;
    QComboBox* m_levels = nullptr;
    QListWidget* m_groups = nullptr;
    std::array<QComboBox*, 3> m_bands{};  // 1011 B, 1012 G, 1013 R
    std::optional<ColourBandChoice> m_choice;
};

// Runs dialog 137 from the start directory; nullopt on cancel.
std::optional<ColourBandChoice> ChooseFromDefinitionFiles();

}  // namespace kovis::gui
