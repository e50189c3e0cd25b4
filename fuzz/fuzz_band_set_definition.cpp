// The band-set definition parser on any bytes: groups and entries are pieces of the text, and
// nothing they hold reaches beyond it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/bands/BandSetDefinition.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    kovis::BandSetDefinition definition = kovis::ParseBandSetDefinition(text);
    std::size_t bytes = 0;
    for (const kovis::DisplayGroup& group : definition.groups) {
        bytes += group.name.size() + 1;  // the "*"
        if (group.name.find('\n') != std::string::npos) std::abort();
        for (const std::string& entry : group.entries) {
            bytes += entry.size();
            if (entry.find('\n') != std::string::npos) std::abort();
        }
    }
    if (bytes > size) std::abort();
    return 0;
}
