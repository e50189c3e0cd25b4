#include "core/catalogue/ObjectCatalogue.h"

#include <algorithm>
#include <cctype>
#include <ostream>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "core/catalogue/ObjectText.h"
#include "core/hdf/Decoding.h"
#include "core/hdf/HdfFile.h"
#include "core/strings/VisibleText.h"

namespace kovis {
namespace {

// The longest text a one-value suffix shows; a longer one is left out of the record's text.
constexpr std::size_t kMaxSuffixText = std::size_t{64} << 10;

// Turns the walked groups into catalogue records: members of a group are all numbered before any
// of them is entered, as the tree shows them; a member that could not be read is reported and
// left out.
class CatalogueBuilder {
public:
    CatalogueBuilder(std::string file, std::ostream& errors) : m_file(std::move(file)), m_errors(errors) {}

    // Bounded by the walk's depth limit.
    template <typename Record>
    void addGroup(const std::string& groupPath, const hdf::WalkedMember& group,
                  std::vector<std::unique_ptr<Record>>& out) {
        const std::string shownPath = groupPath.empty() ? "/" : groupPath;
        if (!group.listError.empty()) {
            report(shownPath, group.listError);
            if (group.decoderStopped) m_lost.push_back(shownPath + ": " + FirstLine(group.listError));
        }
        std::vector<std::pair<ObjectEntry*, const hdf::WalkedMember*>> groups;
        for (const hdf::WalkedMember& member : group.members) {
            std::unique_ptr<ObjectEntry> record = makeRecord(groupPath, member);
            if (!record) continue;
            if (record->m_nKind == ObjectEntry::kGroup) groups.emplace_back(record.get(), &member);
            out.push_back(std::unique_ptr<Record>(static_cast<Record*>(record.release())));
        }
        // A group reached again through another hard link (or a cycle) is listed, not entered.
        for (auto& [record, member] : groups) {
            const std::string path = groupPath + "/" + record->m_strText;
            if (member->entered) addGroup(path, *member, record->m_children);
            if (member->tooDeep) {
                const std::string why = "the group lies deeper than the walk goes (" +
                                        std::to_string(hdf::kMaxWalkDepth) + " levels or a path of " +
                                        std::to_string(hdf::kMaxWalkPathBytes >> 10) + " KiB); it is not opened";
                report(path, why + "\n");
                m_lost.push_back(path + ": " + why);
            }
        }
    }

    std::vector<std::string> takeLost() { return std::move(m_lost); }

private:
    static std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

    static std::unique_ptr<ObjectEntry> makeLink(const std::string& groupPath, const hdf::WalkedMember& member) {
        using Kind = hdf::LinkTarget::Kind;
        const hdf::LinkTarget& link = member.link;
        std::string target = link.kind == Kind::External ? link.file + ":" + link.object : link.object;
        auto record = std::make_unique<ObjectEntry>(0, ObjectEntry::kLink, 0, member.name + " -> " + target,
                                                    groupPath + "/" + member.name, ObjectEntry::kLinkImage);
        record->m_linkKind = link.kind == Kind::Soft       ? ObjectEntry::LinkKind::Soft
                             : link.kind == Kind::External ? ObjectEntry::LinkKind::External
                                                           : ObjectEntry::LinkKind::Other;
        record->m_strLinkFile = link.file;
        record->m_strLinkTarget = link.object;
        record->m_bLinkBroken = link.kind == Kind::Soft && !link.resolves;
        return record;
    }

    std::unique_ptr<ObjectEntry> makeRecord(const std::string& groupPath, const hdf::WalkedMember& member) {
        if (!member.error.empty()) {
            report(groupPath + "/" + member.name, member.error);
            if (member.decoderStopped) m_lost.push_back(groupPath + "/" + member.name + ": " + FirstLine(member.error));
            return nullptr;
        }
        if (member.link.kind != hdf::LinkTarget::Kind::None) return makeLink(groupPath, member);
        if (member.kind == hdf::ObjectKind::Group)
            return std::make_unique<ObjectEntry>(++m_lastNumber, ObjectEntry::kGroup, 0, member.name, member.name, 0);
        if (member.kind != hdf::ObjectKind::Dataset) return nullptr;  // named datatypes
        std::string text = member.name;
        std::string scalarValue;
        const bool hasValue = member.value && !member.value->textLeftOut;
        if (member.info.rank >= 1 && member.info.extent[0] > 1) text += DimensionText(member.info.extent);
        else if (member.info.rank >= 1 && hasValue) text += ValueSuffix(*member.value);
        else if (member.info.rank == 0 && hasValue) scalarValue = ValueSuffix(*member.value);
        auto record = std::make_unique<ObjectEntry>(++m_lastNumber, ObjectEntry::kDataset, member.info.elementType,
                                                    std::move(text), groupPath + "/" + member.name, 2);
        record->m_extent = member.info.extent;
        record->m_strScalarValue = std::move(scalarValue);
        return record;
    }

    // The path and HDF5's stack repeat names from the file: escaped line by line, so a name
    // cannot break the lines or send escape sequences to a terminal.
    void report(const std::string& path, const std::string& error) {
        m_errors << "kovis: " << m_file << ": " << VisibleText(path, true) << ": ";
        for (std::size_t start = 0; start < error.size();) {
            std::size_t end = error.find('\n', start);
            const bool lineEnd = end != std::string::npos;
            if (!lineEnd) end = error.size();
            m_errors << VisibleText(std::string_view(error).substr(start, end - start), false) << (lineEnd ? "\n" : "");
            start = end + 1;
        }
        m_errors.flush();
    }

    std::string m_file;  // named in every warning
    std::ostream& m_errors;
    int m_lastNumber = 0;
    std::vector<std::string> m_lost;
};

template <typename F>
const ObjectEntry* FindIn(const ObjectCatalogue& catalogue, F&& match) {
    const ObjectEntry* found = nullptr;
    catalogue.forEach([&](const ObjectEntry& entry, int) {
        if (!found && match(entry)) found = &entry;
    });
    return found;
}

}  // namespace

const ObjectEntry* ObjectCatalogue::findDataset(const std::string& path) const {
    return FindIn(*this, [&](const ObjectEntry& e) { return e.m_nKind == ObjectEntry::kDataset && e.m_strPath == path; });
}

const ObjectEntry* ObjectCatalogue::findNumber(int number) const {
    return FindIn(*this, [&](const ObjectEntry& e) { return e.m_nNumber == number; });
}

WalkResult WalkFile(const std::string& path, std::ostream& errors) {
    WalkResult result;
    hdf::DecoderWait wait;  // the whole walk is one operation for the progress shown
    hdf::WalkedMember root;
    try {
        hdf::HdfFile file = hdf::HdfFile::Open(path);
        hdf::WalkOptions options;
        // Scalars' values are read for the viewer's tree, which shows them beside the name; the
        // record text (what `kovis ls` prints) keeps the bare name for them, as for 1 x N and
        // empty datasets.
        options.values = hdf::WalkValues::OneElementListsAndScalars;
        options.maxTextBytes = kMaxSuffixText;
        root = file.Walk(options);
    } catch (const hdf::HdfError& error) {
        // The file could not be opened, or its walk ended the decoder (a crash, the memory cap,
        // the watchdog) or was cancelled: there is no tree to show.
        result.failure = DescribeReadFailure(error);
        result.cancelled = result.failure.cancelled;
        return result;
    }
    result.opened = true;
    CatalogueBuilder builder(path, errors);
    builder.addGroup(std::string(), root, result.catalogue.m_roots);
    result.lost = builder.takeLost();
    return result;
}

bool IsOwnFormatPath(const std::string& path) {
    std::size_t dot = path.rfind('.');
    if (dot == std::string::npos) return false;
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "tnx";
}

}  // namespace kovis
