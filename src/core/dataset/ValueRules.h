#pragma once
// What the picture readers take of a dataset's value model (values/ValueModel.h), which follows
// the netCDF conventions that most HDF5 products carry:
// - `_Unsigned = "true"` on signed integers: the stored bits are unsigned values (the element
//   type becomes the unsigned one of the same size; the bytes are not converted);
// - `_FillValue` and `missing_value` (one value or several) are no data;
// - `valid_range` (two values), else `valid_min` / `valid_max`, bound the data.
// Fill and range values of integer attributes are read as unsigned too when `_Unsigned` holds.
#include <string>
#include <vector>

#include "core/hdf/HdfFile.h"
#include "core/image/ValueExclusion.h"

namespace kovis {

struct ValueRules {
    bool unsignedData = false;
    ValueExclusion exclusion;
};

namespace values {
struct ValueModel;
}
ValueRules RulesOf(const values::ValueModel& model);

ValueRules ValueRulesFrom(const std::vector<hdf::AttributeInfo>& attributes, const TypeTraits& data);

// Reads the dataset's attributes (none when they cannot be listed) and applies `_Unsigned` to `info`: a signed
// integer dataset marked unsigned gets the unsigned element type of its size (the read itself is
// unchanged: the same bytes, seen as unsigned).
ValueRules ReadValueRules(const hdf::HdfFile& file, const std::string& datasetPath, hdf::DatasetInfo& info);

// The unsigned element type of the same size (3, 23, 25, 27), or `type` itself.
ElementType UnsignedElementType(ElementType type);

}  // namespace kovis
