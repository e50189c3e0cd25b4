// kovis ls FILE: the catalogue, one record per line, depth first.
#include <ostream>

#include "cli/Command.h"
#include "core/catalogue/ObjectCatalogue.h"
#include "core/strings/Messages.h"
#include "core/strings/StringTable.h"
#include "core/strings/VisibleText.h"

namespace kovis::cli {
namespace {

int RunLs(CommandContext& context) {
    if (context.args.size() != 1) {
        context.err << "usage: kovis ls FILE\n";
        return kExitBadInput;
    }
    WalkResult result = WalkFile(context.args[0], context.err);
    if (!result.opened) {
        context.err << ReadFailureText(result.failure) << "\n";
        return kExitBadInput;
    }
    result.catalogue.forEach([&](const ObjectEntry& entry, int depth) {
        context.out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << VisibleText(entry.m_strText, true)
                    << '\t' << VisibleText(entry.m_strPath, true) << '\t' << (entry.m_nKind == ObjectEntry::kGroup ? "group" : "dataset") << '\t'
                    << entry.m_nType << '\t' << entry.m_nNumber << '\n';
    });
    return kExitOk;
}

const CommandRegistration kLs({"ls", "list the groups and datasets of an HDF5 file",
                               "usage: kovis ls FILE\n\n"
                               "One line per group or dataset, depth first: two spaces of indent per depth,\n"
                               "then the text shown in the tree, TAB, path, TAB, group|dataset, TAB,\n"
                               "element type code, TAB, record number. Control characters in texts and\n"
                               "paths are escaped (\\n, \\t, \\r, \\\\, \\xNN), so a record is always one line.\n"
                               "Exit status 2 when the file cannot be opened.\n",
                               RunLs});

}  // namespace
}  // namespace kovis::cli
