#pragma once
#include <QString>
#include <vector>

#include "gui/framework/Document.h"

namespace kovis::gui {

struct ListColumn {
    QString header;
    int width = 100;  // pixels
};

// A table of text rows for a report-style list: column definitions, rows (text 0 is the first
// column) and a caption. Its new-document step runs the load step.
class CTLDoc : public Document {
    Q_OBJECT
public:
    bool onNewDocument(const HandOff& handOff) override;
    bool canOpenAnotherWindow() const override { return true; }
    virtual void LoadContents() {}

    std::vector<ListColumn> m_columns;
    std::vector<std::vector<QString>> m_rows;
    QString m_strCaption;
};

}  // namespace kovis::gui
