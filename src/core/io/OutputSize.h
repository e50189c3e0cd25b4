#pragma once
// How large an output may grow before it is written. An output larger than the free space of its
// file system is refused before its first byte (naming both sizes); one far beyond an ordinary
// granule's needs the user's word (`--force`, or a question in the viewer).
#include <cstdint>
#include <optional>
#include <string>

namespace kovis {

// Outputs above this size are not written without the user's word (the viewer's setting
// "Output/LargeOutputGiB" changes it there).
constexpr std::uint64_t kDefaultLargeOutputBytes = std::uint64_t{10} << 30;

// Bytes free to this process where `outputPath` would be written ("-" or empty: standard
// output, when it is a file); nothing when that cannot be told (a pipe, a terminal).
std::optional<std::uint64_t> FreeSpaceFor(const std::string& outputPath);

// "40802189312 bytes (38.0 GiB)".
std::string SizeText(std::uint64_t bytes);

// Empty when an output of at least `bytes` bytes may be written to `outputPath`; otherwise why
// not: more than the free space, or more than `largeLimit` without `force`.
std::string OutputSizeProblem(const std::string& outputPath, std::uint64_t bytes, std::uint64_t largeLimit,
                              bool force);

}  // namespace kovis
