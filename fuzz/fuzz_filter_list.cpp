// The filter list parser on any bytes: every line becomes a filter whose kernel is complete for the
// size codes 9 and 25, and selecting any of them leaves settings the convolution accepts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/processing/FilterList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const kovis::FilterListEntry& entry : kovis::ParseFilterList(text)) {
        if (entry.scale == 0) std::abort();
        bool sized = entry.sizeCode == kovis::kSizeCode3x3 || entry.sizeCode == kovis::kSizeCode5x5;
        if (entry.coefficients.size() != (sized ? static_cast<std::size_t>(entry.sizeCode) : 0u)) std::abort();
        kovis::FilterSettings settings;
        kovis::ApplyFilterEntry(entry, settings);
    }
    kovis::ReadDecimal(text);
    // A list the strict check takes has only complete filters.
    if (kovis::FilterListProblem(text).empty())
        for (const kovis::FilterListEntry& entry : kovis::ParseFilterList(text))
            if (entry.coefficients.size() != static_cast<std::size_t>(entry.sizeCode)) std::abort();
    return 0;
}
