#pragma once
// Loads the GDAL module once, with its libraries kept out of the process's global symbols
// (RTLD_LOCAL), from beside the running program, from ../lib/kovis of an installed one, or from
// the build tree.
#include <string>

#include "core/geo/GdalEncoder.h"

namespace kovis {

// The module's encoders, or nullptr with the reason in `error` (no module, a stale one).
const GdalEncoder* LoadGdalEncoder(std::string* error = nullptr);

}  // namespace kovis
