/*
 * Decides before writing whether an output may go ahead, by comparing its size with the free space
 * and then with a limit. An empty text means yes, and an unknown free space does not block the
 * output.
 */
#include "core/io/OutputSize.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>

namespace kovis {
namespace {

std::optional<std::uint64_t> Free(const struct statvfs& vfs) {
    // f_bavail leaves out blocks reserved for privileged users and is counted in units of
    // f_frsize. Widening both first keeps the product in 64 bits.
    return static_cast<std::uint64_t>(vfs.f_bavail) * static_cast<std::uint64_t>(vfs.f_frsize);
}

}  // namespace

std::optional<std::uint64_t> FreeSpaceFor(const std::string& outputPath) {
    struct statvfs vfs {};
    if (outputPath.empty() || outputPath == "-") {
        struct stat st {};
        if (fstat(STDOUT_FILENO, &st) != 0 || !S_ISREG(st.st_mode) || fstatvfs(STDOUT_FILENO, &vfs) != 0)
            return std::nullopt;
        return Free(vfs);
    }
    struct stat st {};
    // A failed stat is no obstacle, since a new output does not exist yet; its folder is asked
    // instead.
    if (stat(outputPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return std::nullopt;  // a device or FIFO
    const std::size_t slash = outputPath.rfind('/');
    // "out.h5" gives ".", "/out.h5" gives "/" and "/a/out.h5" gives "/a".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : outputPath.substr(0, slash);
    if (statvfs(folder.c_str(), &vfs) != 0) return std::nullopt;
    return Free(vfs);
}

std::string SizeText(std::uint64_t bytes) {
    char gib[32];
    std::snprintf(gib, sizeof gib, "%.1f GiB", static_cast<double>(bytes) / static_cast<double>(std::uint64_t{1} << 30));
    return std::to_string(bytes) + " bytes (" + gib + ")";
}

std::string OutputSizeProblem(const std::string& outputPath, std::uint64_t bytes, std::uint64_t largeLimit,
                              bool force) {
    // This test comes first and ignores force, which cannot create space.
    if (std::optional<std::uint64_t> free = FreeSpaceFor(outputPath); free && *free < bytes)
        return "the output needs at least " + SizeText(bytes) + ", but its file system has " + SizeText(*free) +
               " free";
    // A limit of 0 turns this test off, and an output of exactly the limit passes.
    if (!force && largeLimit > 0 && bytes > largeLimit)
        return "the output would take at least " + SizeText(bytes) + ", more than " + SizeText(largeLimit) +
               "; add --force to write it";
    return {};
}

}  // namespace kovis
