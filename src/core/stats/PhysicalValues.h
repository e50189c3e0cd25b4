#pragma once
// The values of a dataset as plots, profiles and the statistics window take them: the dataset's
// value model (core/values/ValueModel.h: _Unsigned, scale_factor / add_offset, no data) applied to
// a region read buffer, no data and non-finite values as NaN, which have no place on an axis and
// no meaning in a mean.
#include <cstddef>
#include <string>

#include "core/hdf/HdfFile.h"
#include "core/values/ValueModel.h"

namespace kovis {

class PhysicalValues {
public:
    // Reads the dataset's value model. `raw`: keep stored values (no scale and offset); no data
    // stays no data.
    static PhysicalValues Read(const hdf::HdfFile& file, const std::string& datasetPath, hdf::DatasetInfo info,
                               bool raw);

    // Converts `count` elements of a region read buffer (RegionElementSize bytes each) into
    // physical values; no data becomes NaN.
    void Convert(const std::byte* buffer, std::size_t count, double* out) const;

    // The `units` text, empty when the dataset has none.
    const std::string& units() const { return m_model.units; }
    // True when the values shown are in single precision (4-byte reals, or what numpy makes of
    // scaled small integers): printed as floats.
    bool singlePrecision() const;

private:
    values::ValueModel m_model;
    bool m_raw = false;
    std::size_t m_elementSize = 0;
};

}  // namespace kovis
