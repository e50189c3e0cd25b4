#pragma once
// The filtering dialog (107, "Filtering"): the filters of the filter list file in a combo box,
// the chosen kernel shown read-only in a 5 x 5 grid with its offset and scale, the value dialogs
// for typing a kernel, and "Filter File" to read filters from another list file.
#include <QDialog>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "core/processing/FilterList.h"
#include "core/processing/FilterSettings.h"

class QComboBox;
class QLineEdit;

namespace kovis::gui {

class CFilterDlg : public QDialog {
    Q_OBJECT
public:
    // `listPath` is the application's filter list path; "Filter File" replaces it there at once
    // (not owned; may be null). Opening reloads the remembered filter from the list file when the
    // file can be read.
    CFilterDlg(const FilterSettings& settings, QString* listPath, QWidget* parent = nullptr);

    const FilterSettings& settings() const { return m_settings; }
    // The read-only grid as shown, row by row.
    const std::array<std::int32_t, 25>& grid() const { return m_grid; }

private:
    void fillList();
    void onSelection();
    void onThreeByThree();
    void onFiveByFive();
    void onFilterFile();
    void refreshAndShow();
    std::optional<std::vector<FilterListEntry>> readList() const;

    FilterSettings m_settings;
    std::array<std::int32_t, 25> m_grid{};
    QString m_listPath;             // the list file read
    QString* m_appListPath;         // where a chosen list file is recorded
    QComboBox* m_list = nullptr;
    std::array<QLineEdit*, 25> m_cells{};
    QLineEdit *m_offset = nullptr, *m_scale = nullptr;
};

}  // namespace kovis::gui
