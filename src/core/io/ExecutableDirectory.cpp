/*
 * Resolves the kernel's link to the running program and drops the last path component.
 */
#include "core/io/ExecutableDirectory.h"

#include <unistd.h>

namespace kovis {

std::string ExecutableDirectory() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    // readlink writes no terminator, hence the explicit length.
    const std::string self(path, static_cast<std::size_t>(n));
    return self.substr(0, self.rfind('/'));
}

}  // namespace kovis
