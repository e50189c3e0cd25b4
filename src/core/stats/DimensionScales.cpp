/*
 * Turns the dimension scale attributes of a dataset into a name and a scale path per dimension,
 * and decides whether such a scale holds values fit for an axis. ReadDimensionScales works from
 * the dataset's own attributes alone; UsableCoordinateScale then takes one of its entries and
 * inspects the dataset it points to. An HdfError in either is caught and shows as blank text.
 */
#include "core/stats/DimensionScales.h"

namespace kovis {
namespace {

// Compared as a prefix, since netCDF writes the dimension's length after this text.
constexpr const char* kNetcdfDimensionOnly = "This is a netCDF dimension but not a netCDF variable";

// The result points into `attributes` and lasts only as long as that vector is unchanged.
const hdf::AttributeInfo* Find(const std::vector<hdf::AttributeInfo>& attributes, const char* name) {
    for (const hdf::AttributeInfo& a : attributes)
        if (a.name == name) return &a;
    return nullptr;
}

// The texts of an attribute holding one per dimension (labels, or the paths of attached scales).
const std::vector<std::string>* PerDimensionTexts(const std::vector<hdf::AttributeInfo>& attributes,
                                                  const char* name, std::size_t rank) {
    // An attribute whose count differs from the rank is ignored as a whole, so callers can index
    // the texts by dimension without a check of their own.
    const hdf::AttributeInfo* a = Find(attributes, name);
    if (!a || a->values.kind != hdf::StoredValues::Kind::Text || a->values.skipped) return nullptr;
    if (a->values.count != rank || a->values.texts.size() != rank) return nullptr;
    return &a->values.texts;
}

std::string LastPart(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::vector<DimensionScale> ReadDimensionScales(const hdf::HdfFile& file, const std::string& datasetPath,
                                                const hdf::DatasetInfo& info) {
    const std::size_t rank = static_cast<std::size_t>(info.rank > 0 ? info.rank : 0);
    // The list has its full length from the start, so the early return after a failed read still
    // gives one blank entry per dimension.
    std::vector<DimensionScale> scales(rank);
    if (rank == 0) return scales;
    std::vector<hdf::AttributeInfo> attributes;
    try {
        attributes = file.ReadAttributes(datasetPath);
    } catch (const hdf::HdfError&) {
        return scales;
    }
    if (const std::vector<std::string>* attached = PerDimensionTexts(attributes, "DIMENSION_LIST", rank)) {
        for (std::size_t d = 0; d < rank; ++d) {
            // Several scales on one dimension: none of them names it alone.
            if ((*attached)[d].find(", ") != std::string::npos) continue;
            // "/geo/lat" gives that path and the name "lat". A dimension skipped above keeps its
            // path blank, though a label may still name it.
            scales[d].scalePath = (*attached)[d];
            scales[d].name = LastPart((*attached)[d]);
        }
    } else if (rank == 1) {
        // A scale is its own dimension (a netCDF coordinate variable such as "lat").
        const hdf::AttributeInfo* kind = Find(attributes, "CLASS");
        // Only the name is set. The path stays empty, so UsableCoordinateScale does not offer the
        // dataset as its own axis.
        if (kind && kind->values.kind == hdf::StoredValues::Kind::Text && !kind->values.texts.empty() &&
            kind->values.texts.front() == "DIMENSION_SCALE")
            scales[0].name = LastPart(datasetPath);
    }
    // Labels come last so that a non-empty one replaces the name taken from the path; the scale
    // path is kept.
    if (const std::vector<std::string>* labels = PerDimensionTexts(attributes, "DIMENSION_LABELS", rank))
        for (std::size_t d = 0; d < rank; ++d)
            if (!(*labels)[d].empty()) scales[d].name = (*labels)[d];
    return scales;
}

std::string UsableCoordinateScale(const hdf::HdfFile& file, const std::string& datasetPath,
                                  const hdf::DatasetInfo& info, const DimensionScale& scale, int dimension) {
    if (scale.scalePath.empty() || scale.scalePath == datasetPath) return {};
    // Must precede the use of `dimension` as an index into the extent below.
    if (dimension < 0 || dimension >= info.rank) return {};
    try {
        const hdf::DatasetInfo candidate = file.Inspect(scale.scalePath);
        // The length must match this one dimension: for dimension 1 of a 180 x 360 dataset, the
        // scale needs 360 elements.
        if (candidate.rank != 1 || candidate.extent[0] != info.extent[static_cast<std::size_t>(dimension)]) return {};
        if (candidate.traits.typeClass != TypeClass::Integer && candidate.traits.typeClass != TypeClass::Float)
            return {};
        // netCDF-4 keeps a dimension without a variable as a scale holding no values of its own.
        for (const hdf::AttributeInfo& a : file.ReadAttributes(scale.scalePath))
            if (a.name == "NAME" && a.values.kind == hdf::StoredValues::Kind::Text && !a.values.texts.empty() &&
                a.values.texts.front().rfind(kNetcdfDimensionOnly, 0) == 0)
                return {};
    } catch (const hdf::HdfError&) {
        return {};
    }
    return scale.scalePath;
}

}  // namespace kovis
