// kovis-decoder: decodes HDF5 files for the viewer and `kovis` in a process of its own, so a file
// that crashes or hangs the HDF5 library ends one request, not the program. Started by the
// client with one end of a socket pair: kovis-decoder --socket FD [--memory-limit BYTES]
// [--allow-external DIR]... [--plugin-folder DIR]...
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "core/hdf/DecoderServer.h"
#include "core/hdf/Decoding.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

void ApplyLimits(unsigned long long memoryLimit) {
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);  // a crash is reported by the client; no core file
    // The address-space cap; sanitizer builds map terabytes of shadow memory and are capped per
    // allocation through ASAN_OPTIONS by the client instead. A lower limit this process was
    // started under (ulimit -v) stays as it is.
    rlimit inherited{};
    const bool lower = getrlimit(RLIMIT_AS, &inherited) == 0 && inherited.rlim_cur != RLIM_INFINITY &&
                       inherited.rlim_cur <= memoryLimit;
    if (memoryLimit > 0 && !kSanitized && !lower) {
        rlimit cap{memoryLimit, memoryLimit};
        setrlimit(RLIMIT_AS, &cap);
    }
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the client
    signal(SIGPIPE, SIG_IGN);
}

}  // namespace

namespace kovis::decoder {
void WatchAllocations();
}

int main(int argc, char** argv) {
    int socket = -1;
    unsigned long long memoryLimit = 0;
    std::vector<std::string> allowedFolders, pluginFolders;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--socket") == 0) socket = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--memory-limit") == 0) memoryLimit = std::strtoull(argv[i + 1], nullptr, 10);
        else if (std::strcmp(argv[i], "--allow-external") == 0) allowedFolders.emplace_back(argv[i + 1]);
        else if (std::strcmp(argv[i], "--plugin-folder") == 0) pluginFolders.emplace_back(argv[i + 1]);
    }
    if (socket < 0) {
        std::cerr << "usage: kovis-decoder --socket FD [--memory-limit BYTES] (started by kovis and the viewer)\n";
        return 2;
    }
    ApplyLimits(memoryLimit);
    kovis::decoder::WatchAllocations();
    // The decoder decodes in its own process: its limit and folders are its settings.
    kovis::hdf::DecoderSettings settings;
    settings.memoryLimit = memoryLimit;
    settings.allowedExternalFolders = std::move(allowedFolders);
    settings.pluginFolders = std::move(pluginFolders);
    kovis::hdf::SetDecoding(kovis::hdf::Decoding::InProcess, settings);
    kovis::hdf::PrepareDecoderLibrary();
    return kovis::hdf::ServeDecoderRequests(socket);
}
