#include "core/catalogue/ObjectCatalogue.h"

#include <algorithm>
#include <cctype>
#include <ostream>
#include <optional>
#include <set>
#include <utility>

#include "core/catalogue/ObjectText.h"
#include "core/hdf/HdfFile.h"

namespace kovis {
namespace {

class CatalogueWalker {
public:
    CatalogueWalker(const hdf::HdfFile& file, std::ostream& errors) : m_file(file), m_errors(errors) {
        try {
            m_entered.insert(m_file.Identity("/"));  // a link back to the root is not entered again
        } catch (const hdf::HdfError& error) {
            report(error);
        }
    }

    // Appends one record per group or dataset member of `groupPath` to `out`, then walks each
    // new group record. Members are all recorded before any of them is entered.
    template <typename Record>
    void walkGroup(const std::string& groupPath, std::vector<std::unique_ptr<Record>>& out) {
        std::vector<hdf::GroupMember> members;
        try {
            members = m_file.ListGroup(groupPath.empty() ? "/" : groupPath);
        } catch (const hdf::HdfError& error) {
            report(error);
            return;
        }
        std::vector<std::pair<ObjectEntry*, hdf::GroupMember>> groups;
        for (const auto& member : members) {
            std::unique_ptr<ObjectEntry> record = makeRecord(groupPath, member);
            if (!record) continue;
            if (record->m_nKind == ObjectEntry::kGroup) groups.emplace_back(record.get(), member);
            out.push_back(std::unique_ptr<Record>(static_cast<Record*>(record.release())));
        }
        for (auto& [record, member] : groups) {
            // A group already entered (reached again through another hard link, or a cycle back
            // to an ancestor) is listed but not entered a second time.
            if (!m_entered.insert({member.fileNumber, member.address}).second) continue;
            walkGroup(groupPath + "/" + record->m_strText, record->m_children);
        }
    }

private:
    std::unique_ptr<ObjectEntry> makeRecord(const std::string& groupPath, const hdf::GroupMember& member) {
        if (member.kind == hdf::ObjectKind::Group)
            return std::make_unique<ObjectEntry>(++m_lastNumber, ObjectEntry::kGroup, 0, member.name, member.name, 0);
        if (!member.error.empty()) {
            m_errors << "kovis: " << m_file.path() << ": " << groupPath << "/" << member.name << ": " << member.error;
            return nullptr;
        }
        if (member.kind != hdf::ObjectKind::Dataset) return nullptr;  // links, named datatypes
        std::string path = groupPath + "/" + member.name;
        try {
            hdf::DatasetInfo info = m_file.Inspect(path);
            std::string text = member.name + datasetSuffix(path, info);
            return std::make_unique<ObjectEntry>(++m_lastNumber, ObjectEntry::kDataset, info.elementType,
                                                 std::move(text), std::move(path), 2);
        } catch (const hdf::HdfError& error) {
            report(error);
            return nullptr;
        }
    }

    std::string datasetSuffix(const std::string& path, const hdf::DatasetInfo& info) {
        if (info.rank >= 1 && info.extent[0] > 1) return DimensionText(info.extent);
        if (info.rank == 1 && info.extent[0] == 1) return ValueSuffix(m_file.ReadOneValue(path));
        return {};  // scalars, 1 x N, empty datasets: the bare name
    }

    void report(const hdf::HdfError& error) {
        m_errors << "kovis: " << error.what() << "\n" << error.errorStack();
        m_errors.flush();
    }

    const hdf::HdfFile& m_file;
    std::ostream& m_errors;
    int m_lastNumber = 0;
    std::set<std::pair<unsigned long, std::uint64_t>> m_entered;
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
    std::optional<hdf::HdfFile> file;
    try {
        file.emplace(hdf::HdfFile::Open(path));
    } catch (const hdf::HdfError&) {
        return result;
    }
    result.opened = true;
    CatalogueWalker walker(*file, errors);
    walker.walkGroup(std::string(), result.catalogue.m_roots);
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
