#pragma once
// What the stored elements of a dataset mean as numbers for plots, profiles and statistics:
// `_Unsigned` integers read as unsigned, `_FillValue` / `missing_value` / values outside the valid
// range are no data (compared on the stored values, as CF does), and `scale_factor` / `add_offset`
// turn stored values into physical ones. Non-finite values are no data too: they have no place on
// an axis and no meaning in a mean.
#include <cstddef>
#include <string>

#include "core/dataset/ValueRules.h"
#include "core/hdf/HdfFile.h"

namespace kovis {

class PhysicalValues {
public:
    // Reads the dataset's attributes (a dataset whose attributes cannot be listed is taken as
    // stored). `raw`: keep stored values (no scale and offset); no-data stays no-data.
    static PhysicalValues Read(const hdf::HdfFile& file, const std::string& datasetPath,
                               const hdf::DatasetInfo& info, bool raw);
    // From attributes already read.
    static PhysicalValues From(const std::vector<hdf::AttributeInfo>& attributes, const hdf::DatasetInfo& info,
                               bool raw);

    // Converts `count` elements of a region read buffer (RegionElementSize bytes each) into
    // physical values; no-data becomes NaN.
    void Convert(const std::byte* buffer, std::size_t count, double* out) const;

    // The `units` text, empty when the dataset has none.
    const std::string& units() const { return m_units; }
    // True when the values are those of 4-byte reals (no scaling): printed as floats.
    bool singlePrecision() const { return m_single; }
    bool scaled() const { return m_scale != 1.0 || m_offset != 0.0; }
    double scale() const { return m_scale; }
    double offset() const { return m_offset; }

private:
    ValueRules m_rules;
    TypeTraits m_traits;
    std::size_t m_memorySize = 0;
    bool m_unsigned = false;
    bool m_single = false;
    double m_scale = 1.0, m_offset = 0.0;
    std::string m_units;
};

}  // namespace kovis
