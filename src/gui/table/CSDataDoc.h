#pragma once
// The table document: one plane region of a dataset, read once and kept for the document's life,
// shown by CSDataView and saved as comma-separated text.
#include <QString>
#include <optional>

#include "gui/framework/Document.h"
#include "core/table/CellFormat.h"
#include "core/table/TableValues.h"

namespace kovis::gui {

class CSDataDoc : public Document {
    Q_OBJECT
public:
    CSDataDoc();

    // Reads the hand-off state's dataset: plane (dialog 141), region and format (dialog 142),
    // one hyperslab read. False (after the message, if any) when refused, cancelled or failed.
    bool onNewDocument(const HandOff& handOff) override;
    // Writes the comma-separated text, streamed row by row.
    bool writeFile(const std::string& path, std::string& error) const override;

    const TableValues& values() const { return m_values; }
    const NumberFormat& numberFormat() const { return m_format; }
    const QString& caption() const { return m_caption; }
    QString saveName() const override { return m_saveName; }

private:
    // Runs the dialogs and the read; returns the message to show on failure (0: cancelled).
    bool readTable(const std::string& filePath, const std::string& objectPath);

    TableValues m_values;
    NumberFormat m_format;
    QString m_caption;
    QString m_saveName;  // the dataset's name, with the indices of a slice
};

}  // namespace kovis::gui
