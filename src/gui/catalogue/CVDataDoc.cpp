/*
 * Saves a list document as comma-separated lines, headers first and then the rows, and answers the
 * save command by posting the save-as command to the main frame.
 */
#include "gui/catalogue/CVDataDoc.h"

#include <ostream>

#include "gui/framework/CommandIds.h"
#include "gui/framework/MainFrame.h"

namespace kovis::gui {
namespace {

// Texts 1, 2, ... joined by "," (no quoting: texts are written as they are), then "\n".
template <typename Texts>
void WriteLine(std::ostream& out, const Texts& texts) {
    // Text 0 is the first column, which is left out; a line with no texts or only that one becomes
    // a bare newline.
    for (std::size_t i = 1; i < texts.size(); ++i) {
        if (i > 1) out << ',';
        out << texts[i].toStdString();
    }
    out << '\n';
}

}  // namespace

CVDataDoc::CVDataDoc() {
    commands().on(cmd::kSaveFile, [] { MainFrame()->postCommand(cmd::kFileSaveAs); });
}

void CVDataDoc::serialize(std::ostream& out) const {
    std::vector<QString> headers;
    for (const ListColumn& column : m_columns) headers.push_back(column.header);
    WriteLine(out, headers);
    for (const std::vector<QString>& row : m_rows) WriteLine(out, row);
}

}  // namespace kovis::gui
