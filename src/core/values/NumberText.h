#pragma once
// Number texts that keep their meaning: the shortest decimal text that reads back (strtod,
// strtof) to exactly the same value, in the value's own precision. "45.7" for the float 45.7f,
// not "45.70000076293945"; "1e-12" rather than "0.000".
#include <cstdint>
#include <string>

namespace kovis::values {

// Shortest round-trip text of a double / a float: fixed or exponent form, whichever is shorter
// ("0.001", "1e-12", "12345678", "1.2345678e+20"); "nan", "inf", "-inf" for the non-finite.
std::string ShortestText(double value);
std::string ShortestText(float value);
std::string IntegerText(std::int64_t value);
std::string IntegerText(std::uint64_t value);

}  // namespace kovis::values
