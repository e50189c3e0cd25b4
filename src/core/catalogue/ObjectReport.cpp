/*
 * Writes the plain-text report of one object of an HDF5 file, or of one link record. For an
 * object, ObjectReport gets the details from the file and FormatObjectReport lays them out:
 * heading, attributes and, for a dataset, its storage. Attribute values and the fill value share
 * ValuesText, so both are shortened and quoted alike. LinkReport works from the catalogue record
 * alone and reads nothing from the file. The reports pass paths and attribute names through
 * VisibleText before writing them.
 */
#include "core/catalogue/ObjectReport.h"

#include <charconv>
#include <cstdio>
#include <sstream>

#include "core/strings/VisibleText.h"

namespace kovis {
namespace {

// The null case must come first, since an empty extent would otherwise read as "scalar". The same
// text serves current, maximum and chunk shapes; {3, kUnlimitedExtent} gives "3 x unlimited".
std::string Shape(const std::vector<std::uint64_t>& extent, bool nullSpace = false) {
    if (nullSpace) return "null";
    if (extent.empty()) return "scalar";
    std::string text;
    for (std::size_t i = 0; i < extent.size(); ++i) {
        if (i) text += " x ";
        text += extent[i] == hdf::kUnlimitedExtent ? std::string("unlimited") : std::to_string(extent[i]);
    }
    return text;
}

// The shortest text that reads back as the same value (a float for 4-byte reals).
std::string RealText(double value, bool single) {
    char buffer[64];
    // Narrowing to float matters: 0.1 stored in 4 bytes and widened to double would print as
    // 0.10000000149011612, while the float prints as "0.1".
    auto result = single ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value))
                         : std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the text's end comes from result.ptr.
    return std::string(buffer, result.ptr);
}

// Where a text longer than kReportTextBytes is cut: never inside a UTF-8 character (a lead byte
// whose continuation bytes would be cut off moves the cut before it).
std::size_t CutPosition(const std::string& text) {
    // The caller must pass a text longer than kReportTextBytes, as text[cut] is the first byte
    // left out.
    std::size_t cut = kReportTextBytes;
    // Three steps are enough, because a UTF-8 character has at most three continuation bytes. If a
    // three-byte character starts one byte before the limit, text[cut] is a continuation byte and
    // one step back puts the cut before the whole character.
    for (int back = 0; back < 3 && cut > 0; ++back) {
        if ((static_cast<unsigned char>(text[cut]) & 0xC0) != 0x80) break;  // text[cut] starts a character
        --cut;
    }
    // Still on a continuation byte after three steps means the bytes are not UTF-8; the cut then
    // stays at the plain limit.
    return (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80 ? kReportTextBytes : cut;
}

// Quoted, with control characters and the backslash escaped as `kovis ls` escapes names, and the
// quote as \".
std::string Quoted(const std::string& text) {
    const bool cut = text.size() > kReportTextBytes;
    // The cut is made before escaping, so the limit counts stored bytes and no escape sequence is
    // split; the visible text may be longer than the limit.
    const std::string visible = VisibleText(cut ? std::string_view(text).substr(0, CutPosition(text)) : text, true);
    std::string out = "\"";
    // Quotes are escaped after VisibleText has run, otherwise the backslash added here would
    // itself be escaped.
    for (char c : visible) {
        if (c == '"') out += '\\';
        out += c;
    }
    out += cut ? "...\"" : "\"";
    return out;
}

std::string Bytes(std::uint64_t bytes) {
    // Thousands separated by commas: 1,234,567.
    std::string digits = std::to_string(bytes), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where the number of digits left is a multiple of three: in "1234567" at i =
        // 1 (six left) and i = 4 (three left). Testing `i` keeps "123" from starting with a comma.
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// Returns an empty text for an id not handled here; FilterText takes that as the sign of a
// plugin's filter, so each case must return some text.
std::string BuiltInFilterText(const hdf::FilterInfo& filter) {
    switch (filter.id) {
        case 1:  // H5Z_FILTER_DEFLATE
            return "deflate level " + (filter.parameters.empty() ? std::string("?") : std::to_string(filter.parameters[0]));
        case 2: return "shuffle";
        case 3: return "fletcher32";
        case 4: {  // H5Z_FILTER_SZIP: options mask, pixels per block
            std::string text = "szip";
            if (filter.parameters.size() >= 2) {
                const unsigned mask = filter.parameters[0];
                // If both bits are set, "nn" wins; with neither, the name stands without a coding
                // method.
                text += (mask & 32) ? " nn" : (mask & 4) ? " ec" : "";
                text += ", " + std::to_string(filter.parameters[1]) + " pixels per block";
            }
            return text;
        }
        case 5: return "nbit";
        case 6: return "scaleoffset";
        default: break;
    }
    return {};
}

// A filter of the library's own shows its settings; a plugin's filter its number, name and
// whether its plugin loads here, so a user knows before reading what a read would need.
std::string FilterText(const hdf::FilterInfo& filter) {
    std::string text = BuiltInFilterText(filter);
    // A built-in filter is marked just when it is missing, while a plugin's filter states its
    // availability either way.
    if (!text.empty()) return filter.available ? text : text + " [not available]";
    text = "filter " + std::to_string(filter.id);
    if (!filter.name.empty()) text += " (" + filter.name + ")";
    return text + (filter.available ? " [available]" : " [plugin missing]");
}

std::string LayoutText(const hdf::StorageInfo& storage) {
    using Layout = hdf::StorageInfo::Layout;
    switch (storage.layout) {
        case Layout::Compact: return "compact";
        case Layout::Contiguous: return "contiguous";
        case Layout::Chunked: return "chunked, chunk " + Shape(storage.chunk);
        case Layout::Virtual: return "virtual";
        case Layout::Other: break;
    }
    return "unknown";
}

std::string FillText(const hdf::StorageInfo& storage) {
    using Fill = hdf::StorageInfo::Fill;
    // Without a value the words stand alone, as in "library default"; with one they follow it, as
    // in "0 (library default)".
    std::string value = storage.fillValue.kind == hdf::StoredValues::Kind::None ? std::string() : ValuesText(storage.fillValue);
    switch (storage.fill) {
        case Fill::Undefined: return "undefined";
        case Fill::Default: return value.empty() ? "library default" : value + " (library default)";
        case Fill::UserDefined: return value.empty() ? "user-defined" : value + " (user-defined)";
    }
    return {};
}

void AppendStorage(std::ostringstream& out, const hdf::ObjectDetails& details) {
    const hdf::StorageInfo& storage = details.storage;
    out << "Storage:\n";
    out << "  Type: " << storage.typeName;
    if (!storage.byteOrder.empty()) out << ", " << storage.byteOrder;
    out << "\n  Shape: " << Shape(details.extent, details.nullSpace);
    // The maximum is shown when it adds something: a dataset that can grow reads "10 x 20 (max
    // unlimited x 20)", one of fixed size just "10 x 20".
    if (details.maxExtent != details.extent && !details.maxExtent.empty()) out << " (max " << Shape(details.maxExtent) << ")";
    out << "\n  Layout: " << LayoutText(storage) << "\n  Filters: ";
    if (storage.filters.empty()) out << "none";
    for (std::size_t i = 0; i < storage.filters.size(); ++i) out << (i ? ", " : "") << FilterText(storage.filters[i]);
    out << "\n  Fill value: " << FillText(storage);
    out << "\n  Size: " << Bytes(storage.storageBytes) << " bytes stored, " << Bytes(storage.dataBytes) << " bytes of data";
    // Both sizes must be above zero: no stored bytes would divide by zero, and no data would give
    // a ratio of 0.00. The ratio is data over stored, so 4,000,000 bytes kept in 1,000,000 read
    // 4.00, and a value below 1 means that storage takes more than the data.
    if (storage.storageBytes > 0 && storage.dataBytes > 0) {
        char ratio[32];
        std::snprintf(ratio, sizeof ratio, "%.2f", static_cast<double>(storage.dataBytes) / static_cast<double>(storage.storageBytes));
        out << " (compression ratio " << ratio << ")";
    }
    out << "\n";
}

const char* KindText(hdf::DetailKind kind) {
    switch (kind) {
        case hdf::DetailKind::Group: return "group";
        case hdf::DetailKind::Dataset: return "dataset";
        case hdf::DetailKind::NamedType: return "named datatype";
        case hdf::DetailKind::Other: break;
    }
    return "object";
}

}  // namespace

std::string ValuesText(const hdf::StoredValues& values) {
    using Kind = hdf::StoredValues::Kind;
    // Tested before the value lists are touched, as skipped values were counted but not read.
    if (values.skipped) return "(" + std::to_string(values.count) + " values, not read)";
    std::size_t shown = 0;
    std::string text;
    auto add = [&](const std::string& item) {
        if (shown++) text += ", ";
        text += item;
    };
    // The minimum is taken in 64 bits before the cast, so a huge count cannot be truncated to a
    // small one.
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(values.count, kReportValueCount));
    for (std::size_t i = 0; i < n; ++i) {
        // The list that belongs to `kind` must hold at least `n` values; at() throws if it is
        // shorter. Kind::None leaves the whole function at once, so no count is appended for it.
        switch (values.kind) {
            case Kind::Integer: add(std::to_string(values.integers.at(i))); break;
            case Kind::Unsigned: add(std::to_string(values.unsignedIntegers.at(i))); break;
            case Kind::Real: add(RealText(values.reals.at(i), values.singlePrecision)); break;
            case Kind::Text: add(Quoted(values.texts.at(i))); break;
            case Kind::None: return "";
        }
    }
    // The number is the total, not how many were left out.
    if (values.count > n) text += ", ... (" + std::to_string(values.count) + " values)";
    return text;
}

std::string AttributeLine(const hdf::AttributeInfo& attribute) {
    std::string line =
        VisibleText(attribute.name, true) + "  " + attribute.typeName + "  " + Shape(attribute.shape, attribute.nullSpace);
    const std::string values = ValuesText(attribute.values);
    // An empty string value still shows as "" because Quoted adds the quotes; the line ends after
    // the shape when there are no values at all.
    if (!values.empty()) line += "  " + values;
    return line;
}

std::string FormatObjectReport(const hdf::ObjectDetails& details, const std::string& filePath,
                               const std::string& objectPath) {
    std::ostringstream out;
    out << "File: " << VisibleText(filePath, true) << "\n";
    out << "Object: " << VisibleText(objectPath, true) << " (" << KindText(details.kind) << ")\n";
    if (details.kind == hdf::DetailKind::Group) out << "Members: " << details.memberCount << "\n";
    // The heading counts unread attributes too: three listed and two unlisted give "Attributes
    // (5):".
    out << "\nAttributes (" << details.attributes.size() + details.unlistedAttributes << "):\n";
    // Three outcomes are kept apart: attributes exist but none were read, there are none, or some
    // are listed. In the last case the note further down accounts for the rest.
    if (details.attributes.empty() && details.unlistedAttributes > 0) {
        out << "  not read: they take " << Bytes(details.unlistedAttributeBytes) << " bytes, more than the "
            << Bytes(hdf::kMaxReadAttributeBytes) << " read at most\n";
    } else if (details.attributes.empty()) {
        out << "  none\n";
    }
    for (const hdf::AttributeInfo& attribute : details.attributes) out << "  " << AttributeLine(attribute) << "\n";
    if (!details.attributes.empty() && details.unlistedAttributes > 0)
        out << "  not read: " << details.unlistedAttributes
            << (details.unlistedAttributes == 1 ? " attribute" : " attributes") << " of more than the "
            << Bytes(hdf::kMaxReadAttributeBytes) << " bytes read at most (their name is stored with their values; "
            << Bytes(details.unlistedAttributeBytes) << " bytes of attribute storage)\n";
    if (details.kind == hdf::DetailKind::Dataset) {
        out << "\n";
        AppendStorage(out, details);
    }
    return out.str();
}

namespace {

// The broken flag is consulted for soft links alone; an external link's target is not checked, so
// its text makes no claim about it.
const char* LinkKindText(const ObjectEntry& link) {
    switch (link.m_linkKind) {
        case ObjectEntry::LinkKind::Soft: return link.m_bLinkBroken ? "broken soft link" : "soft link";
        case ObjectEntry::LinkKind::External: return "external link";
        default: break;
    }
    return "link";
}

// An external target is joined as "file:object", the same form the catalogue uses in a link
// record's text.
std::string LinkTarget(const ObjectEntry& link) {
    return link.m_linkKind == ObjectEntry::LinkKind::External ? link.m_strLinkFile + ":" + link.m_strLinkTarget
                                                              : link.m_strLinkTarget;
}

}  // namespace

std::string LinkTargetText(const ObjectEntry& link) {
    const std::string target = LinkTarget(link);
    // The parentheses make " -> " + target a std::string first; two plain character pointers could
    // not be added. An empty target leaves the kind alone, without an arrow.
    return target.empty() ? std::string(LinkKindText(link)) : LinkKindText(link) + (" -> " + target);
}

std::string LinkReport(const ObjectEntry& link, const std::string& filePath) {
    std::ostringstream out;
    out << "File: " << VisibleText(filePath, true) << "\n";
    out << "Object: " << VisibleText(link.m_strPath, true) << " (" << LinkKindText(link) << ")\n";
    switch (link.m_linkKind) {
        case ObjectEntry::LinkKind::Soft:
            out << "Target: " << VisibleText(link.m_strLinkTarget, true);
            if (link.m_bLinkBroken) out << " (no such object in this file)";
            out << "\n";
            break;
        case ObjectEntry::LinkKind::External:
            out << "Target file: " << VisibleText(link.m_strLinkFile, true) << "\n";
            out << "Target object: " << VisibleText(link.m_strLinkTarget, true) << "\n";
            break;
        // Covers LinkKind::Other and None: the target is not printed, even if the record holds
        // one.
        default: out << "Target: (a link of a kind this viewer does not read)\n"; break;
    }
    out << "\nA link has no attributes; its target is not opened.\n";
    return out.str();
}

std::string ObjectReport(const hdf::HdfFile& file, const std::string& filePath, const std::string& objectPath) {
    // Nothing is caught here, so an exception from Describe reaches the caller and no partial
    // report is returned.
    return FormatObjectReport(file.Describe(objectPath), filePath, objectPath);
}

}  // namespace kovis
