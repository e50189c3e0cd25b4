#include "core/dataset/RegionReader.h"

namespace kovis {

std::size_t RegionElementSize(const hdf::DatasetInfo& info) {
    switch (info.traits.typeClass) {
        case TypeClass::Integer:
        case TypeClass::Float: return hdf::HdfFile::MemoryElementSize(info);
        case TypeClass::String: return info.traits.isVariableString ? 0 : info.traits.size;
        case TypeClass::Other: break;
    }
    return 0;
}

namespace {

// Refuses what the hyperslab cannot express, and any region whose read would not fill exactly
// the countPixel x countLine values the caller shows (a rank-1 plane has no pixel axis, so its
// read delivers countLine values: countPixel must be 1), naming the dataset. Returns false when
// nothing is to be read.
bool CheckRegion(const hdf::HdfFile& file, const std::string& datasetPath, const PlaneSelection& plane,
                 const hdf::Hyperslab& slab) {
    if (plane.region.stridePixel == 0 || plane.region.strideLine == 0)
        throw hdf::HdfError("a stride of 0 selects nothing", file.path(), datasetPath, {});
    const std::uint64_t shown = plane.countPixel * plane.countLine;
    if (plane.rank == 0) {
        // One value (or none): the only region is the whole dataspace.
        if (plane.region.startPixel != 0 || plane.region.startLine != 0 || shown > plane.width * plane.height)
            throw hdf::HdfError("the region reaches beyond the dataset", file.path(), datasetPath, {});
        return shown != 0;
    }
    if (slab.elementCount() != shown)
        throw hdf::HdfError("the read would not fill the region shown", file.path(), datasetPath, {});
    return true;
}

}  // namespace

void ReadRegion(const hdf::HdfFile& file, const std::string& datasetPath, const PlaneSelection& plane, void* buffer,
                std::size_t bufferBytes) {
    hdf::Hyperslab slab = BuildHyperslab(plane);
    if (!CheckRegion(file, datasetPath, plane, slab)) return;
    file.ReadRegion(datasetPath, slab, buffer, bufferBytes);
}

void ReadRegionPieces(const hdf::HdfFile& file, const std::string& datasetPath, const PlaneSelection& plane,
                      std::size_t regionBytes, const hdf::RegionPieceSink& sink) {
    hdf::Hyperslab slab = BuildHyperslab(plane);
    if (!CheckRegion(file, datasetPath, plane, slab)) return;
    file.ReadRegionPieces(datasetPath, slab, regionBytes, sink);
}

std::vector<std::string> ReadRegionTexts(const hdf::HdfFile& file, const std::string& datasetPath,
                                         const PlaneSelection& plane) {
    hdf::Hyperslab slab = BuildHyperslab(plane);
    if (!CheckRegion(file, datasetPath, plane, slab)) return {};
    std::vector<std::string> texts = file.ReadStrings(datasetPath, slab);
    if (texts.size() != plane.countPixel * plane.countLine)
        throw hdf::HdfError("the read did not fill the region shown", file.path(), datasetPath, {});
    return texts;
}

}  // namespace kovis
