#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kovis {

// Text files the program reads (filter lists, band-set definitions) are at most this large.
constexpr std::uint64_t kMaxTextFileBytes = std::uint64_t{64} << 20;

// No line of a text input is longer than this: a longer one is no filter, band or group name,
// and shown in a list it would stall the window.
constexpr std::size_t kMaxTextLineBytes = std::size_t{64} << 10;

// Empty when no line of `text` is longer than `maxLine` bytes; else which line is ("line 3 is
// longer than 65536 bytes").
std::string LongLineProblem(std::string_view text, std::size_t maxLine = kMaxTextLineBytes);

// The whole contents of the regular file at `path`, when it is at most `maxBytes` long. Anything
// else (a directory, a device, a FIFO, /proc files that read without end, a read error, memory
// running out) gives nothing, with the reason in `error` when given. Never blocks on a FIFO and
// never throws.
std::optional<std::string> ReadRegularFile(const std::string& path, std::uint64_t maxBytes,
                                           std::string* error = nullptr);

// Empty when `path` names a regular file (through links) that can be opened for reading;
// otherwise the reason ("not a regular file", the system's words).
std::string RegularFileProblem(const std::string& path);

}  // namespace kovis
