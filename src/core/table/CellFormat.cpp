/*
 * Turns table elements into padded text, CSV rows, sample texts and header numbers. CellFormatter
 * limits the format once, then finds each element by its row-major index, lets the value model
 * drop or convert it if one applies, and otherwise prints it by its element type. Numbers go
 * through std::to_chars into stack buffers, with printf as the fallback for reals. FallbackFormat
 * scans the same values beforehand to decide whether the default format can show them.
 */
#include "core/table/CellFormat.h"

#include "core/values/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace kovis {
namespace {

// Right-aligns as printf does: "42" in width 8 gets six blanks in front, and a text longer than
// the width is kept whole. `width` must not be negative, since the cast would turn it into a huge
// count; callers pass a normalized format.
void AppendPadded(std::string& out, const char* text, std::size_t length, int width) {
    if (length < static_cast<std::size_t>(width)) out.append(static_cast<std::size_t>(width) - length, ' ');
    out.append(text, length);
}

template <typename Int>
void AppendInteger(std::string& out, Int value, int width) {
    // The longest 64-bit integer, sign included, takes 20 characters, so the conversion cannot run
    // out of room and its error code needs no check. to_chars writes no terminator; the length
    // comes from `result.ptr`.
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    AppendPadded(out, buffer, static_cast<std::size_t>(result.ptr - buffer), width);
}

// Longest fixed text of a double: sign, 309 integer digits, point, the decimals.
constexpr std::size_t kRealBuffer = 320 + kMaxFormatDigits;

// With a given precision, to_chars produces the same digits as printf in the "C" locale, but it
// knows no field width, so the padding is added afterwards.
void AppendReal(std::string& out, double value, int width, int decimals, bool exponent) {
    // Infinities and NaN take the printf path, so their spelling is the C library's own.
    if (!std::isfinite(value)) {
        out += PrintfReal(value, width, decimals, exponent);
        return;
    }
    char buffer[kRealBuffer];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                exponent ? std::chars_format::scientific : std::chars_format::fixed, decimals);
    // Reached when the text does not fit the buffer; printf then measures the length it needs.
    // Nothing has been added to `out` yet, so no partial number is left behind.
    if (result.ec != std::errc()) {
        out += PrintfReal(value, width, decimals, exponent);
        return;
    }
    AppendPadded(out, buffer, static_cast<std::size_t>(result.ptr - buffer), width);
}

// Copying the bytes avoids both an unaligned read and an aliasing violation, because `p` points
// into a plain byte buffer.
template <typename T>
T Load(const std::byte* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

}  // namespace

// 5000 becomes 999 and -1 becomes 0. The lower limit matters as much as the upper one: printf
// reads a negative "*" width as left alignment and ignores a negative precision.
NumberFormat NumberFormat::normalized() const {
    NumberFormat f = *this;
    f.totalDigits = std::clamp(f.totalDigits, 0, kMaxFormatDigits);
    f.decimals = std::clamp(f.decimals, 0, kMaxFormatDigits);
    return f;
}

std::string PrintfReal(double value, int width, int decimals, bool exponent) {
    const char* format = exponent ? "%*.*e" : "%*.*f";
    // The first call only measures. It returns a negative number on failure, which the next line
    // turns into an empty text.
    int length = std::snprintf(nullptr, 0, format, width, decimals, value);
    std::string text(static_cast<std::size_t>(std::max(length, 0)), '\0');
    // The size includes the terminator, which lands on the string's own closing null.
    std::snprintf(text.data(), text.size() + 1, format, width, decimals, value);
    return text;
}

// Describes the format as text; appendIndex does not use it, so a change to the printing of a type
// has to be made in both places. ClassKind::Other gives an empty string.
std::string CellFormatText(ElementType type, ClassKind kind, const NumberFormat& raw) {
    NumberFormat format = raw.normalized();
    std::string width = std::to_string(format.totalDigits);
    switch (kind) {
        case ClassKind::Integer:
            if (type == element::Int64) return "%" + width + "lld";
            if (type == element::UInt64) return "%" + width + "llu";
            if (type == element::UInt32) return "%" + width + "u";
            return "%" + width + "d";
        case ClassKind::Real:
            // Style 1 alone selects the exponent form; any other number means fixed, the same test
            // appendIndex makes.
            return "%" + width + "." + std::to_string(format.decimals) + (format.style == 1 ? "e" : "f");
        case ClassKind::String: return "%s";
        case ClassKind::Other: break;
    }
    return {};
}

// The values are held by reference and must outlive the formatter. The limited format and the
// answer of usesModel() are taken once here, so a later change of `raw` or of the model calls for
// a new formatter.
CellFormatter::CellFormatter(const TableValues& values, const NumberFormat& format)
    : m_values(values), m_format(format.normalized()), m_usesModel(values.usesModel()) {}

void CellFormatter::appendIndex(std::string& out, std::uint64_t index) const {
    const int width = m_format.totalDigits;
    // Variable-length strings have no byte buffer, only texts, so no element address is formed for
    // them.
    const std::byte* p = m_values.variableStrings ? nullptr : m_values.element(index);
    if (m_usesModel) {
        const values::ValueModel& model = m_values.model;
        // The no-data test runs on the stored value, before scale and offset are applied. When the
        // model leaves integers as integers, control falls through to the switch, which prints
        // from the original bytes: a 64-bit value above 2^53 would lose digits in this double.
        const double stored = model.Load(p);
        if (model.IsNoData(stored)) return;  // no data: an empty cell
        if (model.ShowsReal(m_values.raw))
            return AppendReal(out, model.Physical(stored), width, m_format.decimals, m_format.style == 1);
    }
    switch (m_values.elementType) {
        case element::UInt8:
        case element::UInt8Alt: return AppendInteger(out, static_cast<unsigned>(Load<std::uint8_t>(p)), width);
        case element::Int8:
        case element::Int8Alt: return AppendInteger(out, static_cast<int>(Load<std::int8_t>(p)), width);
        case element::Int16: return AppendInteger(out, static_cast<int>(Load<std::int16_t>(p)), width);
        case element::UInt16: return AppendInteger(out, static_cast<unsigned>(Load<std::uint16_t>(p)), width);
        case element::Int32: return AppendInteger(out, Load<std::int32_t>(p), width);
        // Unsigned 32-bit values print as unsigned, so values above 2^31 stay right.
        case element::UInt32: return AppendInteger(out, Load<std::uint32_t>(p), width);
        case element::Int64: return AppendInteger(out, Load<std::int64_t>(p), width);
        case element::UInt64: return AppendInteger(out, Load<std::uint64_t>(p), width);
        case element::Float32:
            return AppendReal(out, static_cast<double>(Load<float>(p)), width, m_format.decimals, m_format.style == 1);
        case element::Float64: return AppendReal(out, Load<double>(p), width, m_format.decimals, m_format.style == 1);
        case element::StrNullTerm:
        case element::StrNullPad:
        case element::StrSpacePad:
            if (m_values.variableStrings) {
                out += m_values.text(index);
            } else {
                const char* bytes = reinterpret_cast<const char*>(p);
                // A fixed-length string may fill its element with no null at the end, so the
                // search stops at `elementSize`. With five bytes, "ABC" plus two nulls gives "ABC"
                // and "ABCDE" gives all five. Trailing spaces are kept, for space-padded strings
                // too.
                out.append(bytes, strnlen(bytes, m_values.elementSize));
            }
            return;
        default: return;
    }
}

void CellFormatter::append(std::string& out, std::uint64_t row, std::uint64_t column) const {
    // With 100 columns, row 2 and column 5 give element 205. The indexes are not checked here; the
    // caller keeps them inside the table.
    appendIndex(out, row * m_values.columns + column);
}

std::string CellFormatter::text(std::uint64_t row, std::uint64_t column) const {
    std::string out;
    append(out, row, column);
    return out;
}

void CellFormatter::appendRow(std::string& out, std::uint64_t row) const {
    std::uint64_t first = row * m_values.columns;
    // Numbers never hold a separator; only a text cell may need quoting.
    const bool texts = m_values.kind == ClassKind::String;
    for (std::uint64_t column = 0; column < m_values.columns; ++column) {
        if (column != 0) out += ',';
        // Remembers where this cell begins, so that quoting rewrites this cell and not the ones
        // already in `out`.
        const std::size_t start = out.size();
        appendIndex(out, first + column);
        if (texts) QuoteCsvCell(out, start);
    }
}

void QuoteCsvCell(std::string& out, std::size_t start) {
    const std::string_view cell(out.data() + start, out.size() - start);
    if (cell.find_first_of(",\"\r\n") == std::string_view::npos) return;
    // Built apart from `out`, because `cell` is a view into it and the replacement ends that view.
    // The cell a"b becomes "a""b".
    std::string quoted;
    quoted.reserve(cell.size() + 8);
    quoted += '"';
    for (char c : cell) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    out.replace(start, std::string::npos, quoted);
}

// With 8 digits and 3 decimals, integers give "-100000000" and reals "-10000.001". Both are 10
// characters, two more than the field width, which leaves room for a sign and one more character.
std::string SampleCellText(ClassKind kind, const NumberFormat& raw) {
    NumberFormat format = raw.normalized();
    std::string out;
    switch (kind) {
        case ClassKind::Integer:
            // -(10^digits), as many digits as it takes (beyond the range of any integer type).
            AppendPadded(out, ("-1" + std::string(static_cast<std::size_t>(format.totalDigits), '0')).c_str(),
                         static_cast<std::size_t>(format.totalDigits) + 2, format.totalDigits);
            return out;
        case ClassKind::Real: {
            double value = -((std::pow(10.0, format.totalDigits - 1) + 1.0) / std::pow(10.0, format.decimals));
            AppendReal(out, value, format.totalDigits, format.decimals, format.style == 1);
            return out;
        }
        case ClassKind::String: return std::string(static_cast<std::size_t>(format.totalDigits), 'A');
        case ClassKind::Other: break;
    }
    return out;
}

std::string HeaderText(std::uint64_t position) {
    std::string digits = std::to_string(position);
    // 7 becomes "0007", while 12345 stays as it is.
    return digits.size() < 4 ? std::string(4 - digits.size(), '0') + digits : digits;
}

}  // namespace kovis

namespace kovis {
namespace {

// Significant digits of the shortest text that reads back to `value`.
int SignificantDigits(double value, bool single) {
    const std::string text = single ? values::ShortestText(static_cast<float>(value)) : values::ShortestText(value);
    // The exponent's digits do not count. Without an "e", find returns npos and the minimum falls
    // back to the whole text.
    const std::size_t end = std::min(text.find('e'), text.size());
    std::string digits;
    for (std::size_t i = 0; i < end; ++i)
        if (text[i] >= '0' && text[i] <= '9') digits += text[i];
    // Leading and trailing zeros only place the decimal point: 0.00012 and 1200 both have 2
    // significant digits. A value of zero has nothing but zeros and counts as 1.
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return 1;
    const std::size_t last = digits.find_last_not_of('0');
    return static_cast<int>(last - first + 1);
}

// Calls `visit(value)` for every shown real of the table (no data left out).
template <typename Visit>
void ForEachShownReal(const TableValues& values, Visit visit) {
    const values::ValueModel& model = values.model;
    const bool useModel = values.usesModel();
    for (std::uint64_t i = 0; i < values.cellCount(); ++i) {
        // Every element is read as a double, whatever its type. The no-data test needs this stored
        // value, while `visit` receives the shown one; returning false from `visit` ends the scan.
        const double stored = values::LoadStored(values.element(i), values.elementType);
        if (useModel && model.IsNoData(stored)) continue;
        if (!visit(useModel ? model.Shown(stored, values.raw) : stored)) return;
    }
}

}  // namespace

NumberFormat FallbackFormat(const TableValues& values, const NumberFormat& format) {
    // Variable-length strings must leave here, since the scans below read the byte buffer.
    if (!(format == NumberFormat{}) || !values.showsReal() || values.variableStrings) return format;
    bool lost = false;
    // "%8.3f" prints a non-zero |v| < 0.0005 as zero, and needs more than 8 characters from
    // 9999.9995 up (-999.9995 down): those values lose their meaning in the default format.
    ForEachShownReal(values, [&](double v) {
        // One such value is enough. The scan stops at it, so a later harmless value cannot reset
        // `lost`.
        lost = std::isfinite(v) && ((v != 0 && std::fabs(v) < 0.0005) || v >= 9999.9995 || v <= -999.9995);
        return !lost;
    });
    if (!lost) return format;
    const bool single = values.model.ShowsReal(values.raw) ? values.model.precision == values::Precision::Single
                                                            : values.elementType == element::Float32;
    // Exponent form has one digit before the point, so these caps give 9 and 17 significant
    // digits, enough for any float or double to read back exactly.
    const int cap = single ? 8 : 16;
    int decimals = 3;
    ForEachShownReal(values, [&](double v) {
        // 0.00012345 has 5 significant digits and needs 4 decimals: 1.2345e-04. The largest need
        // in the table wins, and the scan ends once the cap is reached, as it cannot grow further.
        if (std::isfinite(v) && v != 0) decimals = std::max(decimals, std::min(cap, SignificantDigits(v, single) - 1));
        return decimals < cap;
    });
    NumberFormat fallback = format;
    fallback.style = 1;
    fallback.decimals = decimals;
    return fallback;
}

}  // namespace kovis
