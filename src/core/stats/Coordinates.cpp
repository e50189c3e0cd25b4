/*
 * Finds the 1-D numeric dataset whose values can serve as the axis of another 1-D dataset, in two
 * stages. The scale attached to the dimension is tried first, through ReadDimensionScales and
 * UsableCoordinateScale; only when that gives no path are the members of the dataset's own group
 * searched. An HdfError along the way is caught and leaves fewer choices or no result.
 */
#include "core/stats/Coordinates.h"

#include <sstream>
#include <vector>

#include "core/stats/DimensionScales.h"

namespace kovis {
namespace {

// Attributes that cannot be read count as none, so the dataset then passes for one that is no
// scale and names no coordinates.
std::vector<hdf::AttributeInfo> AttributesOf(const hdf::HdfFile& file, const std::string& path) {
    try {
        return file.ReadAttributes(path);
    } catch (const hdf::HdfError&) {
        return {};
    }
}

std::string TextAttribute(const std::vector<hdf::AttributeInfo>& attributes, const char* name) {
    for (const hdf::AttributeInfo& a : attributes)
        if (a.name == name && a.values.kind == hdf::StoredValues::Kind::Text && !a.values.texts.empty())
            return a.values.texts.front();
    return {};
}

bool IsScale(const std::vector<hdf::AttributeInfo>& attributes) {
    return TextAttribute(attributes, "CLASS") == "DIMENSION_SCALE";
}

}  // namespace

std::optional<CoordinateVariable> FindCoordinateVariable(const hdf::HdfFile& file, const std::string& datasetPath,
                                                         const hdf::DatasetInfo& info) {
    if (info.rank != 1) return std::nullopt;
    const std::vector<hdf::AttributeInfo> own = AttributesOf(file, datasetPath);
    if (IsScale(own)) return std::nullopt;
    const std::vector<DimensionScale> scales = ReadDimensionScales(file, datasetPath, info);
    if (!scales.empty()) {
        // The rank is 1 here, so the list has exactly one entry and index 0 is in range.
        const std::string attached = UsableCoordinateScale(file, datasetPath, info, scales[0], 0);
        if (!attached.empty()) {
            const std::size_t cut = attached.find_last_of('/');
            return CoordinateVariable{attached, cut == std::string::npos ? attached : attached.substr(cut + 1)};
        }
    }
    const std::size_t slash = datasetPath.find_last_of('/');
    // "/geo/t" gives the group "/geo" and the prefix "/geo/"; "/t" gives "/" for both, so a joined
    // path never starts with two slashes.
    const std::string group = slash == std::string::npos || slash == 0 ? "/" : datasetPath.substr(0, slash);
    const std::string prefix = group == "/" ? "/" : group + "/";
    std::vector<std::string> named;
    // Splits at white space: "lat lon" gives two names, compared below with bare member names.
    std::istringstream words(TextAttribute(own, "coordinates"));
    for (std::string word; words >> word;) named.push_back(word);
    std::vector<CoordinateVariable> candidates;
    std::vector<hdf::GroupMember> members;
    try {
        members = file.ListGroup(group);
    } catch (const hdf::HdfError&) {
        return std::nullopt;
    }
    for (const hdf::GroupMember& member : members) {
        const std::string path = prefix + member.name;
        if (member.kind != hdf::ObjectKind::Dataset || path == datasetPath) continue;
        try {
            const hdf::DatasetInfo candidate = file.Inspect(path);
            if (candidate.rank != 1 || candidate.extent != info.extent) continue;
            if (candidate.traits.typeClass != TypeClass::Integer && candidate.traits.typeClass != TypeClass::Float)
                continue;
        } catch (const hdf::HdfError&) {
            continue;
        }
        // A named dataset is returned at once, even if it is no scale itself or scales were
        // collected before it. When two names fit, the order of the group's listing decides.
        for (const std::string& name : named)
            if (name == member.name) return CoordinateVariable{path, member.name};
        if (IsScale(AttributesOf(file, path))) candidates.push_back({path, member.name});
    }
    if (candidates.size() == 1) return candidates.front();
    return std::nullopt;
}

}  // namespace kovis
