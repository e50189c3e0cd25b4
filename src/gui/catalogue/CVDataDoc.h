#pragma once
#include "gui/catalogue/CTLDoc.h"

namespace kovis::gui {

// The list document type of the new-document command. It loads nothing; saved, it writes its
// columns and rows as comma-separated text without the first column.
class CVDataDoc : public CTLDoc {
    Q_OBJECT
public:
    CVDataDoc();
    void serialize(std::ostream& out) const override;
};

}  // namespace kovis::gui
