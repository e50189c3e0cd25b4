#include "core/values/NumberText.h"

#include <charconv>
#include <cmath>

namespace kovis::values {
namespace {

template <typename T>
std::string Shortest(T value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buffer[64];
    // Without a format, to_chars gives the shortest text that reads back, fixed or exponent form.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string ShortestText(double value) { return Shortest(value); }
std::string ShortestText(float value) { return Shortest(value); }
std::string IntegerText(std::int64_t value) { return std::to_string(value); }
std::string IntegerText(std::uint64_t value) { return std::to_string(value); }

}  // namespace kovis::values
