/*
 * Walks a fixed order of paths for the module and lets the first readable one decide: if that file
 * does not load or hands over an unusable table, the search ends with its reason and later paths
 * are not tried. Load does the work, and LoadGdalEncoder keeps its outcome for the process.
 */
#include "core/geo/GdalModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <mutex>
#include <vector>

#include "core/io/ExecutableDirectory.h"

namespace kovis {
namespace {

constexpr const char* kModuleName = "libkovis-gdal.so";

std::vector<std::string> Candidates() {
    const std::string here = ExecutableDirectory();
    return {here + "/" + kModuleName, here + "/../lib/kovis/" + kModuleName, KOVIS_GDAL_MODULE_BUILD_PATH};
}

struct Loaded {
    const GdalEncoder* encoder = nullptr;
    std::string error;
};

Loaded Load() {
    std::string tried;
    for (const std::string& path : Candidates()) {
        if (access(path.c_str(), R_OK) != 0) continue;
        // RTLD_NOW makes an unresolved function fail here, with a message, and not at the first
        // call into the module.
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* why = dlerror();
            return {nullptr, "cannot load " + path + ": " + (why ? why : "unknown reason")};
        }
        auto entry = reinterpret_cast<GdalEncoderEntry>(dlsym(module, kGdalEncoderEntry));
        const GdalEncoder* encoder = entry ? entry() : nullptr;
        // The version is compared before the function pointers are read, since another version may
        // have another layout.
        if (!encoder || encoder->version != kGdalEncoderVersion || !encoder->encodePng || !encoder->encodeGeoTiff)
            return {nullptr, path + " is not this build's picture encoder"};
        return {encoder, {}};  // the module stays loaded for the life of the process
    }
    return {nullptr, std::string("the picture encoder ") + kModuleName + " is not installed"};
}

}  // namespace

const GdalEncoder* LoadGdalEncoder(std::string* error) {
    static std::once_flag once;
    static Loaded loaded;
    // A failure is kept as well: a module installed later is found only after a restart.
    std::call_once(once, [] { loaded = Load(); });
    if (!loaded.encoder && error) *error = loaded.error;
    return loaded.encoder;
}

}  // namespace kovis
