/*
 * Answers minimum and maximum queries over a long series without visiting every element. The
 * constructor folds the values into blocks once; Columns splits an element range into plot columns
 * and has Range work out each one from whole blocks plus single elements at the ends. The blocks
 * are not updated later, so the referenced values must stay unchanged as well as alive.
 */
#include "core/stats/SeriesEnvelope.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kovis {
namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// Folds v into [min, max], NaN (no data) left out; min and max start as NaN.
inline void Fold(double v, double& min, double& max) {
    if (std::isnan(v)) return;
    // Comparisons with NaN are false, so the first valid value needs the explicit isnan test to
    // replace the starting NaN.
    if (std::isnan(min) || v < min) min = v;
    if (std::isnan(max) || v > max) max = v;
}

}  // namespace

SeriesEnvelope::SeriesEnvelope(const std::vector<double>& values) : m_values(values) {
    // Rounded up so that a partial block counts: 600 values give 3 blocks, the last holding 88.
    const std::size_t blocks = (values.size() + kBlock - 1) / kBlock;
    m_blockMin.assign(blocks, kNone);
    m_blockMax.assign(blocks, kNone);
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::size_t end = std::min(values.size(), (b + 1) * kBlock);
        for (std::size_t i = b * kBlock; i < end; ++i) Fold(values[i], m_blockMin[b], m_blockMax[b]);
    }
}

void SeriesEnvelope::Range(std::uint64_t first, std::uint64_t last, double& min, double& max) const {
    min = max = kNone;
    if (m_values.empty()) return;
    std::size_t i = static_cast<std::size_t>(first);
    const std::size_t end = static_cast<std::size_t>(std::min<std::uint64_t>(last, m_values.size() - 1)) + 1;
    while (i < end) {
        // A block is used only when it lies wholly inside the range. Elements 100 to 1000 take
        // 100-255 singly, blocks 1 and 2 for 256-767, then 768-1000 singly.
        if (i % kBlock == 0 && i + kBlock <= end) {
            Fold(m_blockMin[i / kBlock], min, max);
            Fold(m_blockMax[i / kBlock], min, max);
            i += kBlock;
        } else {
            Fold(m_values[i], min, max);
            ++i;
        }
    }
}

std::vector<EnvelopeColumn> SeriesEnvelope::Columns(std::uint64_t first, std::uint64_t last,
                                                    std::size_t columns) const {
    std::vector<EnvelopeColumn> out;
    if (m_values.empty() || columns == 0 || first > last || first >= m_values.size()) return out;
    last = std::min<std::uint64_t>(last, m_values.size() - 1);
    const std::uint64_t elements = last - first + 1;
    const std::uint64_t n = std::min<std::uint64_t>(elements, columns);
    out.reserve(static_cast<std::size_t>(n));
    for (std::uint64_t c = 0; c < n; ++c) {
        EnvelopeColumn column;
        // Column c holds elements [first + c*E/n, first + (c+1)*E/n - 1]; the product c*E is taken
        // in long double so it cannot overflow for any size.
        const long double share = static_cast<long double>(elements) / static_cast<long double>(n);
        column.first = first + static_cast<std::uint64_t>(static_cast<long double>(c) * share);
        // Each column ends just before the next one's start, and the last takes `last` itself so
        // rounding cannot lose the tail. Ten elements in 4 columns split as 0-1, 2-4, 5-6, 7-9.
        column.last = (c + 1 == n) ? last : first + static_cast<std::uint64_t>(static_cast<long double>(c + 1) * share) - 1;
        Range(column.first, column.last, column.min, column.max);
        out.push_back(column);
    }
    return out;
}

}  // namespace kovis
