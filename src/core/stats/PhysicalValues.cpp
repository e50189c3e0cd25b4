/*
 * Turns region read buffers into doubles. Read captures the value model and the element size once,
 * and each Convert call steps through its buffer by that size, so the buffer must come from a
 * dataset described by the same info.
 */
#include "core/stats/PhysicalValues.h"

#include <cmath>

#include "core/dataset/RegionReader.h"

namespace kovis {

PhysicalValues PhysicalValues::Read(const hdf::HdfFile& file, const std::string& datasetPath, hdf::DatasetInfo info,
                                    bool raw) {
    PhysicalValues values;
    values.m_elementSize = RegionElementSize(info);
    values.m_model = values::ReadValueModel(file, datasetPath, info);
    values.m_raw = raw;
    return values;
}

bool PhysicalValues::singlePrecision() const {
    if (m_model.ShowsReal(m_raw)) return m_model.precision == values::Precision::Single;
    return m_model.storedType == element::Float32;
}

void PhysicalValues::Convert(const std::byte* buffer, std::size_t count, double* out) const {
    for (std::size_t i = 0; i < count; ++i) {
        const double stored = m_model.Load(buffer + i * m_elementSize);
        const double value = m_model.Shown(stored, m_raw);
        // The no-data test takes the stored value, before scale and offset; infinities become NaN
        // as well.
        out[i] = std::isfinite(value) && !m_model.IsNoData(stored) ? value : std::nan("");
    }
}

}  // namespace kovis
