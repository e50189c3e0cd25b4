#pragma once
// A long series drawn at screen resolution: for each pixel column of the plot, the smallest and the
// largest value of the elements that fall into it, so every peak stays visible however many
// elements share a column. Blocks of kBlock elements keep their own minimum and maximum, so a
// column spanning millions of elements is answered from a few thousand blocks.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kovis {

struct EnvelopeColumn {
    std::uint64_t first = 0;  // elements [first, last] fall into this column
    std::uint64_t last = 0;
    double min = 0, max = 0;  // NaN when every element of the column is no data
};

class SeriesEnvelope {
public:
    static constexpr std::size_t kBlock = 256;

    // Keeps a reference to `values` (NaN: no data), which must outlive the envelope.
    explicit SeriesEnvelope(const std::vector<double>& values);

    // The columns of elements [first, last] split into `columns` columns of equal width (fewer
    // when there are fewer elements: one per element then).
    std::vector<EnvelopeColumn> Columns(std::uint64_t first, std::uint64_t last, std::size_t columns) const;

    // Smallest and largest value of elements [first, last]; NaN when all are no data.
    void Range(std::uint64_t first, std::uint64_t last, double& min, double& max) const;

private:
    const std::vector<double>& m_values;
    std::vector<double> m_blockMin, m_blockMax;
};

}  // namespace kovis
