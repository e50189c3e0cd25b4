#pragma once
// Texts of table cells. A cell is formatted as printf would with the table's format ("%8d",
// "%8.3f", "%8.3e", "%s"), byte for byte, but without going through printf for every value.
#include <cstdint>
#include <string>

#include "core/table/TableValues.h"

namespace kovis {

// Total digits and decimals are kept within 0..kMaxFormatDigits, so a mistyped digit count can
// never ask for gigabytes of blanks.
inline constexpr int kMaxFormatDigits = 999;

struct NumberFormat {
    int totalDigits = 8;  // field width of every number
    int decimals = 3;     // digits after the point (reals)
    int style = 0;        // reals: 0 fixed ("%8.3f"), 1 exponent form ("%8.3e")

    bool operator==(const NumberFormat&) const = default;

    // The same format with both counts limited to 0..kMaxFormatDigits.
    NumberFormat normalized() const;
};

// The printf format a column of this kind shows with: "%8d", "%8.3f", "%8.3e" or "%s".
// Integers of 8 bytes print with their own "%8lld" / "%8llu"; unsigned 32-bit with "%8u".
std::string CellFormatText(ElementType type, ClassKind kind, const NumberFormat& format);

class CellFormatter {
public:
    CellFormatter(const TableValues& values, const NumberFormat& format);

    // Appends the text of cell (row, column).
    void append(std::string& out, std::uint64_t row, std::uint64_t column) const;
    std::string text(std::uint64_t row, std::uint64_t column) const;
    // Appends the cells of one row joined by "," as a CSV line (without its line feed): a text
    // cell holding a comma, a double quote or a line break is quoted, every other cell is
    // written exactly as it is shown.
    void appendRow(std::string& out, std::uint64_t row) const;

private:
    void appendIndex(std::string& out, std::uint64_t index) const;
    const TableValues& m_values;
    NumberFormat m_format;
    bool m_usesModel = false;
};

// The table's default format ("%8.3f") unless the region's shown reals would lose their meaning in
// it: a non-zero value that prints as zero, or a value wider than the cell. Then exponent form
// ("%8.Ne") with as many decimals as the region's values need to read back (at least 3, at most
// 8 for single precision, 16 for double). Any other format is the user's choice and is kept.
NumberFormat FallbackFormat(const TableValues& values, const NumberFormat& format);

// The widest text a cell of this format normally takes, measured to size the grid: the format
// applied to -(10^digits) for integers, to -((10^(digits-1) + 1) / 10^decimals) for reals,
// "A" repeated total-digits times for strings.
std::string SampleCellText(ClassKind kind, const NumberFormat& format);

// Quotes the CSV cell that makes up the end of `out` from `start` when it holds a comma, a double
// quote, a carriage return or a line feed: enclosed in double quotes, inner quotes doubled.
// Anything else stays as it is.
void QuoteCsvCell(std::string& out, std::size_t start);

// A header number: "%04d" of a plane position (more digits when needed).
std::string HeaderText(std::uint64_t position);

// Literal printf of one value with a printf format: the reference the fast path must match.
std::string PrintfReal(double value, int width, int decimals, bool exponent);

}  // namespace kovis
