/*
 * Loads a plane's region into a TableValues and answers which datasets can be shown that way.
 * ReadTableValues settles the value model and element type first, then the geometry, and then
 * fills one of two stores: a vector of texts for variable-length strings, or a single byte buffer
 * for everything else. CellFormatter later reads from whichever store was filled.
 */
#include "core/table/TableValues.h"

#include <cstring>
#include <new>

#include "core/dataset/RegionReader.h"
#include "core/strings/Messages.h"

namespace kovis {

ClassKind ClassKindOf(TypeClass typeClass) {
    switch (typeClass) {
        case TypeClass::Integer: return ClassKind::Integer;
        case TypeClass::Float: return ClassKind::Real;
        case TypeClass::String: return ClassKind::String;
        case TypeClass::Other: break;
    }
    return ClassKind::Other;
}

int DefaultDigitCount(const hdf::DatasetInfo& info) {
    return info.traits.typeClass == TypeClass::String ? static_cast<int>(info.traits.size) : -1;
}

int TableClassMessage(const hdf::DatasetInfo& info) {
    return ClassKindOf(info.traits.typeClass) == ClassKind::Other ? msg::kNotTableType : 0;
}

namespace {

void CopyGeometry(TableValues& values, const PlaneSelection& plane) {
    // These counts size the buffers and form the element index, so the plane must have them
    // computed already.
    values.columns = plane.countPixel;
    values.rows = plane.countLine;
    values.region = plane.region;
}

}  // namespace

// Copies the input, so the caller may release `bytes` afterwards. 4 columns by 3 rows of 2-byte
// elements copy 24 bytes. The model and `raw` keep their defaults.
TableValues TableValues::FromBytes(ElementType type, ClassKind kind, std::uint64_t columns, std::uint64_t rows,
                                   const void* bytes, std::size_t elementSize) {
    TableValues values;
    values.elementType = type;
    values.kind = kind;
    values.columns = columns;
    values.rows = rows;
    values.elementSize = elementSize;
    std::size_t size = static_cast<std::size_t>(columns * rows) * elementSize;
    values.m_bytes = hdf::ReadBuffer::Allocate(size);
    if (!values.m_bytes) throw std::bad_alloc();
    std::memcpy(values.m_bytes.data(), bytes, size);
    return values;
}

TableValues ReadTableValues(const hdf::HdfFile& file, const std::string& datasetPath, const hdf::DatasetInfo& info,
                            const PlaneSelection& plane, const values::ValueModel* model, bool raw) {
    TableValues values;
    hdf::DatasetInfo shown = info;
    values.model = model ? *model : values::ReadValueModel(file, datasetPath, shown);
    values.raw = raw;
    // A numeric model has the say on the element type, as it may read the same stored bits with
    // another signedness; the table's kind still follows the dataset's own class.
    values.elementType = values.model.numeric ? values.model.storedType : info.elementType;
    values.kind = ClassKindOf(info.traits.typeClass);
    CopyGeometry(values, plane);
    if (values.kind == ClassKind::String && info.traits.isVariableString) {
        values.variableStrings = true;
        // The size is not used, only whether it can be had: a region whose string objects alone
        // would not fit is refused before the read starts. `elementSize` stays 0 on this path.
        if (!RegionBufferBytes(plane, sizeof(std::string))) throw std::bad_alloc();
        values.m_texts = ReadRegionTexts(file, datasetPath, plane);
        return values;
    }
    values.elementSize = RegionElementSize(info);
    std::optional<std::size_t> bytes = RegionBufferBytes(plane, values.elementSize);
    if (!bytes) throw std::bad_alloc();
    // Left uninitialised: the read fills every byte.
    values.m_bytes = hdf::ReadBuffer::Allocate(*bytes);
    if (!values.m_bytes) throw std::bad_alloc();
    // A failed read leaves by exception, so a table with partly filled bytes is not returned.
    ReadRegion(file, datasetPath, plane, values.m_bytes.data(), *bytes);
    return values;
}

}  // namespace kovis
