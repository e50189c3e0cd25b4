/*
 * Formats a series as text lines, collecting them in one buffer that is handed to the writer
 * whenever it is nearly full and once more at the end.
 */
#include "core/stats/SeriesText.h"

#include <charconv>
#include <cmath>

namespace kovis {

std::string ValueText(double value, bool singlePrecision) {
    if (std::isnan(value)) return {};
    char text[64];
    // Narrowing first matters: the float nearest 0.1 prints as 0.1, but as a double it would print
    // as 0.10000000149011612.
    const auto result = singlePrecision ? std::to_chars(text, text + sizeof text, static_cast<float>(value))
                                        : std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

bool WriteSeriesText(const std::vector<double>& positions, const std::vector<double>& values, bool singlePrecision,
                     const std::function<bool(std::string_view)>& write) {
    std::string chunk;
    chunk.reserve(1 << 16);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Positions are indices or coordinate values: integers print without a fraction.
        chunk += ValueText(positions[i], false);
        chunk += ',';
        chunk += ValueText(values[i], singlePrecision);
        chunk += '\n';
        // The margin of 128 leaves room for one more line within the reserved size.
        if (chunk.size() >= (1 << 16) - 128) {
            if (!write(chunk)) return false;
            chunk.clear();
        }
    }
    // An empty series succeeds without calling `write`.
    return chunk.empty() || write(chunk);
}

}  // namespace kovis
