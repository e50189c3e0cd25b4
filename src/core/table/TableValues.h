#pragma once
// The values of a dataset region shown as a table: read once, kept for the table's life, turned
// into texts only when a cell is shown or saved (see table/CellFormat.h).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/dataset/PlaneSelection.h"
#include "core/dataset/Region.h"
#include "core/hdf/HdfFile.h"
#include "core/hdf/ReadBuffer.h"
#include "core/strings/Messages.h"
#include "core/types/ElementType.h"
#include "core/values/ValueModel.h"

namespace kovis {

// How the table treats a dataset: by its HDF5 type class.
enum class ClassKind : int { Other = -1, Integer = 0, Real = 1, String = 2 };
ClassKind ClassKindOf(TypeClass typeClass);

// The digit count the table dialog starts from: the stored size for strings, -1 for numbers
// (the dialog then starts at 8).
int DefaultDigitCount(const hdf::DatasetInfo& info);

// 0 when the dataset's class can be shown as a table, otherwise the message number (60520, with
// DataTypeName of the dataset's type, "複合型" or "列挙型" for instance, as its argument).
int TableClassMessage(const hdf::DatasetInfo& info);

class TableValues {
public:
    ElementType elementType = element::Int8;
    ClassKind kind = ClassKind::Other;
    std::uint64_t columns = 0, rows = 0;             // countPixel, countLine of the region
    Region region;                                   // for the headers: plane positions
    std::size_t elementSize = 0;  // bytes per element in bytes(); 0 for variable-length strings
    bool variableStrings = false;
    // What the elements mean (scale, offset, no data; elementType already follows _Unsigned) and
    // whether the stored values are shown instead of the physical ones.
    values::ValueModel model;
    bool raw = false;

    // The cells show reals: real data, or integers that scale_factor / add_offset make physical.
    bool showsReal() const { return kind == ClassKind::Real || (kind == ClassKind::Integer && model.ShowsReal(raw)); }
    // The cells go through the value model (a dataset with scale, offset or no data). Stored values
    // (`raw`) show every element as stored, no data included.
    bool usesModel() const { return model.numeric && !raw && (model.scaled || model.HasNoData()); }

    std::uint64_t cellCount() const { return columns * rows; }
    // Element `index` (row * columns + column): its bytes in the native type (numbers), its stored
    // bytes (fixed-length strings) ...
    const std::byte* element(std::uint64_t index) const { return m_bytes.data() + index * elementSize; }
    // ... or its text (variable-length strings).
    const std::string& text(std::uint64_t index) const { return m_texts[static_cast<std::size_t>(index)]; }

    // Position in the plane of a column or row, for the headers.
    std::uint64_t pixelOf(std::uint64_t column) const { return region.pixelOf(column); }
    std::uint64_t lineOf(std::uint64_t row) const { return region.lineOf(row); }

    // Builds a table over values already in memory (tests, benchmarks): `bytes` holds
    // rows * columns elements of `elementSize` bytes.
    static TableValues FromBytes(ElementType type, ClassKind kind, std::uint64_t columns, std::uint64_t rows,
                                 const void* bytes, std::size_t elementSize);

private:
    friend TableValues ReadTableValues(const hdf::HdfFile&, const std::string&, const hdf::DatasetInfo&,
                                       const PlaneSelection&, const values::ValueModel*, bool);
    hdf::ReadBuffer m_bytes;
    std::vector<std::string> m_texts;
};

// Reads the region of `plane` (counts computed) from the dataset, with the dataset's value model
// (read here when `model` is null) and `raw` as the table's choice of stored values. Throws hdf::HdfError when
// HDF5 fails or the region reaches beyond the dataset, std::bad_alloc when the region does not
// fit in memory. The class must be supported (TableClassMessage == 0).
TableValues ReadTableValues(const hdf::HdfFile& file, const std::string& datasetPath, const hdf::DatasetInfo& info,
                            const PlaneSelection& plane, const values::ValueModel* model = nullptr,
                            bool raw = false);

}  // namespace kovis
