/*
 * Turns the text of a filter list into entries and copies a chosen entry into the filter settings.
 * ReadFilterList loads the file, checks its line lengths and, when strict, runs FilterListProblem
 * before ParseFilterList builds the entries. The parser takes malformed lines and fills gaps with
 * defaults, while the checker stops at the first bad line. Both split lines with NumberFields and
 * read values with ReadDecimal, so they agree on which field is which.
 */
#include "core/processing/FilterList.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <limits>

#include "core/io/RegularFile.h"

namespace kovis {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The fields after the name: runs of commas separate them, so empty fields never appear.
std::vector<std::string_view> NumberFields(std::string_view rest) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < rest.size()) {
        // "8,,0" gives two fields, so a value left out moves the later ones one place forward
        // instead of reading as 0.
        if (rest[i] == ',') {
            ++i;
            continue;
        }
        std::size_t end = rest.find(',', i);
        if (end == std::string_view::npos) end = rest.size();
        // The fields are views into the caller's text and hold only as long as that text does.
        fields.push_back(rest.substr(i, end - i));
        i = end;
    }
    return fields;
}

// Fields 0, 1 and 2 are scale, offset and size code; coefficients start at field 3.
// "Blur,9,0,9,1,2" gives the coefficients 1, 2 and then seven zeros.
FilterListEntry ParseFilterLine(std::string_view line) {
    FilterListEntry entry;
    std::size_t comma = line.find(',');
    entry.name = std::string(line.substr(0, comma));
    std::vector<std::string_view> fields =
        comma == std::string_view::npos ? std::vector<std::string_view>{} : NumberFields(line.substr(comma + 1));
    auto number = [&](std::size_t i) { return i < fields.size() ? ReadDecimal(fields[i]) : 0; };
    entry.scale = number(0);
    if (entry.scale == 0) entry.scale = 1;  // a zero divisor would make every pixel undefined
    entry.offset = number(1);
    entry.sizeCode = number(2);
    // The size code serves as a count only once it is known to be 9 or 25, so a huge or negative
    // number in the file cannot drive the loop.
    if (entry.sizeCode == kSizeCode3x3 || entry.sizeCode == kSizeCode5x5)
        for (std::size_t i = 0; i < static_cast<std::size_t>(entry.sizeCode); ++i)
            entry.coefficients.push_back(number(3 + i));
    return entry;
}

}  // namespace

std::int32_t ReadDecimal(std::string_view field) {
    std::size_t i = 0;
    while (i < field.size() && IsBlank(field[i])) ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    long long value = 0;
    // One above the largest 32-bit value, so that -2147483648 can be reached; without a minus sign
    // the final clamp brings it down to 2147483647.
    constexpr long long kLimit = static_cast<long long>(std::numeric_limits<std::int32_t>::max()) + 1;
    // Capping at each digit keeps the next multiplication by 10 well inside 64 bits, however long
    // the number is.
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i)
        value = std::min(value * 10 + (field[i] - '0'), kLimit);
    if (negative) value = -value;
    return static_cast<std::int32_t>(
        std::clamp<long long>(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::vector<FilterListEntry> ParseFilterList(std::string_view text) {
    std::vector<FilterListEntry> entries;
    std::size_t start = 0;
    // A final LF adds no entry, but an empty line before the end becomes one with an empty name,
    // scale 1 and size code 0.
    while (start < text.size()) {
        std::size_t newline = text.find('\n', start);
        std::size_t end = newline == std::string_view::npos ? text.size() : newline;
        std::string_view line = text.substr(start, end - start);
        if (newline != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() != '#') entries.push_back(ParseFilterLine(line));
        start = newline == std::string_view::npos ? text.size() : newline + 1;
    }
    return entries;
}

std::string FilterListProblem(std::string_view text) {
    std::size_t number = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Comments and empty lines count too, so the reported number is the line's place in the
        // file, from 1.
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        const std::string at = "line " + std::to_string(number) + " of the filter list ";
        // Unsigned, so that bytes from 0x80 up in a name are not taken for negative values below
        // 0x20.
        for (unsigned char c : line)
            if ((c < 0x20 && c != '\t') || c == 0x7F) return at + "holds a control character";
        const std::size_t comma = line.find(',');
        if (comma == 0 || comma == std::string_view::npos) return at + "is not \"name,scale,offset,size,...\"";
        std::vector<std::string_view> fields = NumberFields(line.substr(comma + 1));
        for (std::string_view field : fields) {
            std::size_t i = 0;
            while (i < field.size() && IsBlank(field[i])) ++i;
            if (i < field.size() && (field[i] == '+' || field[i] == '-')) ++i;
            const std::size_t digits = i;
            while (i < field.size() && field[i] >= '0' && field[i] <= '9') ++i;
            // At least one digit is required, so a lone sign or a field of blanks is refused
            // although ReadDecimal would read it as 0.
            const bool number = i > digits;
            while (i < field.size() && IsBlank(field[i])) ++i;
            if (!number || i != field.size()) return at + "has \"" + std::string(field) + "\", which is no whole number";
        }
        if (fields.size() < 3) return at + "has no size (9 or 25)";
        const std::int32_t size = ReadDecimal(fields[2]);
        if (size != kSizeCode3x3 && size != kSizeCode5x5) return at + "has the size " + std::to_string(size) + ", not 9 or 25";
        if (fields.size() != 3 + static_cast<std::size_t>(size))
            return at + "has " + std::to_string(fields.size() - 3) + " coefficients for the size " + std::to_string(size);
    }
    return {};
}

std::optional<std::vector<FilterListEntry>> ReadFilterList(const std::string& path, std::string* error, bool strict) {
    std::optional<std::string> text = ReadRegularFile(path, kMaxTextFileBytes, error);
    if (!text) return std::nullopt;
    std::string problem = LongLineProblem(*text);
    if (problem.empty() && strict) problem = FilterListProblem(*text);
    if (!problem.empty()) {
        if (error) *error = problem;
        return std::nullopt;
    }
    // The entries can take far more memory than the text: a single LF byte can become a whole
    // entry.
    try {
        return ParseFilterList(*text);
    } catch (const std::bad_alloc&) {
        if (error) *error = "out of memory";
        return std::nullopt;
    }
}

void ApplyFilterEntry(const FilterListEntry& entry, FilterSettings& settings) {
    settings.scale = entry.scale;
    settings.offset = entry.offset;
    settings.sizeCode = entry.sizeCode;
    // Other size codes give n = 0, which matches their empty coefficient list, and the loops then
    // do nothing. A list of the wrong length leaves the kernel alone, though scale, offset and
    // size code are already set.
    int n = entry.sizeCode == kSizeCode3x3 ? 3 : entry.sizeCode == kSizeCode5x5 ? 5 : 0;
    if (static_cast<int>(entry.coefficients.size()) != n * n) return;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) settings.kernel[r][c] = entry.coefficients[static_cast<std::size_t>(n * r + c)];
}

}  // namespace kovis
