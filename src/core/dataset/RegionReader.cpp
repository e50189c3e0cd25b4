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

// Refuses what the hyperslab cannot express, naming the dataset. Returns false when nothing is to
// be read.
bool CheckRegion(const hdf::HdfFile& file, const std::string& datasetPath, const PlaneSelection& plane) {
    if (plane.stridePixel == 0 || plane.strideLine == 0)
        throw hdf::HdfError("a stride of 0 selects nothing", file.path(), datasetPath, {});
    if (plane.rank != 0) return true;
    // One value (or none): the only region is the whole dataspace.
    std::uint64_t count = plane.countPixel * plane.countLine;
    if (plane.startPixel != 0 || plane.startLine != 0 || count > plane.width * plane.height)
        throw hdf::HdfError("the region reaches beyond the dataset", file.path(), datasetPath, {});
    return count != 0;
}

}  // namespace

void ReadRegion(const hdf::HdfFile& file, const std::string& datasetPath, const PlaneSelection& plane, void* buffer,
                std::size_t bufferBytes) {
    if (!CheckRegion(file, datasetPath, plane)) return;
    file.ReadRegion(datasetPath, BuildHyperslab(plane), buffer, bufferBytes);
}

std::vector<std::string> ReadRegionTexts(const hdf::HdfFile& file, const std::string& datasetPath,
                                         const PlaneSelection& plane) {
    if (!CheckRegion(file, datasetPath, plane)) return {};
    return file.ReadStrings(datasetPath, BuildHyperslab(plane));
}

}  // namespace kovis
