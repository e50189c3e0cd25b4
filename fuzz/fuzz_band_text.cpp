// The band-text parser on any bytes: the roles it writes are axes or indexes, every refused "*" is
// counted, and the dataset path is the text before "[".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/catalogue/BandText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string path = kovis::BandDatasetPath(text);
    if (path.size() > text.size() || path.find('[') != std::string::npos) std::abort();
    kovis::BandRoles roles{7, 7, 7, 7, 7};
    int refused = kovis::ParseBandRoles(text, roles);
    if (refused < 0 || refused > kovis::kMaxBandRoles) std::abort();
    int lines = 0, pixels = 0;
    for (int role : roles) {
        if (role < kovis::kLineAxis) std::abort();
        lines += role == kovis::kLineAxis;
        pixels += role == kovis::kPixelAxis;
    }
    if (lines > 2 || pixels > 2) std::abort();
    return 0;
}
