// kovis ls FILE: the catalogue, one record per line, depth first.
#include <ostream>

#include "cli/Command.h"
#include "core/catalogue/ObjectCatalogue.h"
#include "core/strings/Messages.h"
#include "core/strings/StringTable.h"
#include "core/strings/VisibleText.h"

namespace kovis::cli {
namespace {

// Lists an HDF5 file's objects as tab-separated records, then names the parts that could not be
// listed. RunLs has WalkFile collect the whole catalogue before it prints, and KindName supplies
// the third field. KindName looks at the link kind only when the entry is neither group nor
// dataset, and reports the broken state for soft links alone. Lost parts go to the error stream
// and change the exit status, although the listing has been printed.
const char* KindName(const ObjectEntry& entry) {
    switch (entry.m_nKind) {
        case ObjectEntry::kGroup: return "group";
        case ObjectEntry::kDataset: return "dataset";
        default: break;
    }
    switch (entry.m_linkKind) {
        case ObjectEntry::LinkKind::Soft: return entry.m_bLinkBroken ? "broken-soft-link" : "soft-link";
        case ObjectEntry::LinkKind::External: return "external-link";
        default: return "link";
    }
}

int RunLs(CommandContext& context) {
    DropEndOfOptions(context.args);
    if (context.args.size() != 1) {
        context.err << "usage: kovis ls FILE\n";
        return kExitBadInput;
    }
    WalkResult result = WalkFile(context.args[0], context.err);
    if (!result.opened) {
        context.err << ReadFailureText(result.failure) << "\n";
        return kExitBadInput;
    }
    // An entry at depth 2 starts with four spaces. Text and path pass through VisibleText because
    // a tab or line break in an object's name would otherwise split the record for a script
    // reading it.
    result.catalogue.forEach([&](const ObjectEntry& entry, int depth) {
        context.out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << VisibleText(entry.m_strText, true)
                    << '\t' << VisibleText(entry.m_strPath, true) << '\t' << KindName(entry) << '\t'
                    << entry.m_nType << '\t' << entry.m_nNumber << '\n';
    });
    if (result.lost.empty()) return kExitOk;
    // What could be listed is printed; the status tells scripts the listing is not the whole file.
    context.out.flush();
    // The flush above puts the listing ahead of these lines when both streams go to the same
    // place.
    context.err << "kovis ls: " << result.lost.size() << " part(s) of the file could not be listed:\n";
    for (const std::string& line : result.lost) context.err << "  " << VisibleText(line, true) << "\n";
    return kExitBadInput;
}

// The kind names, the field order and the indent described here repeat what KindName and RunLs
// write, so a change there needs one here too.
const CommandRegistration kLs({"ls", "list the groups and datasets of an HDF5 file",
                               "usage: kovis ls FILE\n\n"
                               "One line per group, dataset or link, depth first: two spaces of indent per\n"
                               "depth, then the text shown in the tree, TAB, path, TAB, group|dataset|\n"
                               "soft-link|broken-soft-link|external-link|link, TAB, element type code, TAB,\n"
                               "record number. A link's text is its name, \" -> \" and its target (an external\n"
                               "link's as FILE:PATH); links are not followed and have number 0. Control\n"
                               "characters in texts and paths are escaped (\\n, \\t, \\r, \\\\, \\xNN), so a\n"
                               "record is always one line. Groups nested 1000 levels deep (or with a path\n"
                               "over 64 KiB) are listed, not entered.\n"
                               "Exit status 2 when the file cannot be opened, or after the listing when part\n"
                               "of the file could not be listed (the decoder stopped on it, or it lies too\n"
                               "deep); standard error says which.\n",
                               RunLs});

}  // namespace
}  // namespace kovis::cli
