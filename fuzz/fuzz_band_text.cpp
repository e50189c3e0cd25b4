// The band-text parser on any bytes: the dataset path is the text before "[", every refused "*"
// is counted, and whatever roles the text gives (a typed number stays as typed, negative or not),
// the plane chooser either takes them as one line axis before one pixel axis with indexes inside
// the extents, or refuses them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/catalogue/BandText.h"
#include "core/dataset/PlaneSelection.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string path = kovis::BandDatasetPath(text);
    if (path.size() > text.size() || path.find('[') != std::string::npos) std::abort();
    kovis::BandRoles roles{7, 7, 7, 7, 7};
    int refused = kovis::ParseBandRoles(text, roles);
    if (refused < 0 || refused > kovis::kMaxBandRoles) std::abort();
    // A text the strict check takes ends with its one "[...]" part, if it has one.
    if (kovis::BandTextProblem(text).empty() && text.find('[') != std::string_view::npos && text.back() != ']')
        std::abort();

    kovis::PlaneSelection plane = kovis::MakePlaneSelection({3, 4, 5, 6, 7});
    kovis::DimensionRoles dimensionRoles{};
    for (std::size_t d = 0; d < roles.size(); ++d) dimensionRoles[d] = roles[d];
    if (!kovis::ApplyRoles(plane, dimensionRoles)) return 0;
    if (plane.lineDim < 0 || plane.lineDim >= plane.pixelDim || plane.pixelDim >= plane.rank) std::abort();
    for (int d = 0; d < plane.rank; ++d) {
        const int role = plane.role[static_cast<std::size_t>(d)];
        if (d == plane.lineDim || d == plane.pixelDim) continue;
        if (role < 0 || static_cast<std::uint64_t>(role) >= plane.extent[static_cast<std::size_t>(d)]) std::abort();
    }
    return 0;
}
