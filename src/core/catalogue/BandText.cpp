/*
 * Takes band texts such as "/Data/B05[0,*,*]" apart. The part before "[" leads to a dataset
 * record, the items inside give one role per dimension. BandTextProblem is the strict check and
 * changes nothing; ParseBandRoles is lenient and makes a role of whatever it meets, so a caller
 * that wants bad items refused has to run the check first.
 */
#include "core/catalogue/BandText.h"

#include <cctype>
#include <climits>

namespace kovis {
namespace {

// The C library's decimal reading: leading blanks, an optional sign, digits up to the first
// other character; 0 when there are none. Saturates instead of overflowing.
int DecimalValue(std::string_view item) {
    std::size_t i = 0;
    while (i < item.size() && std::isspace(static_cast<unsigned char>(item[i]))) ++i;
    bool negative = false;
    if (i < item.size() && (item[i] == '+' || item[i] == '-')) negative = item[i++] == '-';
    long long value = 0;
    for (; i < item.size() && std::isdigit(static_cast<unsigned char>(item[i])); ++i) {
        value = value * 10 + (item[i] - '0');
        // Clamping after each digit keeps the next multiplication far inside long long. The limit
        // is INT_MAX + 1, not INT_MAX, so that "-2147483648" still comes out exactly; a positive
        // value is lowered to INT_MAX at the end.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

bool HasStar(std::string_view item) { return item.find('*') != std::string_view::npos; }

}  // namespace

std::string BandDatasetPath(std::string_view bandText) {
    return std::string(bandText.substr(0, bandText.find('[')));
}

std::string BandTextProblem(std::string_view bandText) {
    const std::size_t open = bandText.find('[');
    if (open == std::string_view::npos) {
        if (bandText.find(']') != std::string_view::npos)
            return "the band text " + std::string(bandText) + " has a \"]\" without \"[\"";
        return {};
    }
    const std::string text(bandText);
    // The first "]" must also be the last character, and no second "[" may follow. This also
    // guarantees the length subtraction below: a text ending in "[" would make it wrap around.
    if (bandText.back() != ']' || bandText.find(']') != bandText.size() - 1 ||
        bandText.find('[', open + 1) != std::string_view::npos)
        return "the band text " + text + " must end with one [...] part";
    std::string_view items = bandText.substr(open + 1, bandText.size() - open - 2);
    while (true) {
        const std::size_t comma = items.find(',');
        std::string_view item = items.substr(0, comma);
        while (!item.empty() && std::isspace(static_cast<unsigned char>(item.front()))) item.remove_prefix(1);
        while (!item.empty() && std::isspace(static_cast<unsigned char>(item.back()))) item.remove_suffix(1);
        // At most nine digits, so an accepted index, 999999999 at the largest, fits an int. An
        // empty item is no index, which refuses "[]" and "[1,]".
        bool index = !item.empty() && item.size() <= 9;
        for (char c : item) index = index && std::isdigit(static_cast<unsigned char>(c));
        if (item != "*" && !index)
            return "the band text " + text + " has the item \"" + std::string(item) +
                   "\", which is neither \"*\" nor an index";
        if (comma == std::string_view::npos) return {};
        items.remove_prefix(comma + 1);
    }
}

int FindBandNumber(const ObjectCatalogue& catalogue, std::string_view bandText) {
    // The items play no part here: "/Data/B05[0,*,*]" and "/Data/B05[1,*,*]" give the same number.
    const ObjectEntry* record = catalogue.findDataset(BandDatasetPath(bandText));
    return record ? record->m_nNumber : -1;
}

int ParseBandRoles(std::string_view bandText, BandRoles& roles) {
    const std::size_t open = bandText.find('[');
    if (open == std::string_view::npos) {
        roles[0] = kLineAxis;
        roles[1] = kPixelAxis;
        return 0;
    }
    std::string_view rest = bandText.substr(open + 1);
    // Counts the axes still to be given, and its negative is the role: 2 gives kLineAxis (-2),
    // then 1 gives kPixelAxis (-1). "[0,*,*]" thus yields 0, -2, -1.
    int stars = 2;
    int refused = 0;
    for (std::size_t i = 0; !rest.empty() && i < roles.size(); ++i) {
        const std::size_t comma = rest.find(',');
        if (comma == std::string_view::npos) {
            // The last item ends at "]"; without one it is empty. Its "*" takes the current axis
            // without counting it.
            const std::size_t close = rest.find(']');
            const std::string_view item = close == std::string_view::npos ? std::string_view() : rest.substr(0, close);
            // With both axes already given, -stars is 0, so the last "*" of "[*,*,*]" becomes
            // index 0 and is not counted as refused. In "[*,*,*,1]" the third "*" is not last and
            // is counted.
            roles[i] = HasStar(item) ? -stars : DecimalValue(item);
            break;
        }
        const std::string_view item = rest.substr(0, comma);
        // A text that ends right after a comma leaves `rest` empty, which stops the loop with the
        // next role untouched.
        rest = rest.substr(comma + 1);
        if (!HasStar(item)) {
            roles[i] = DecimalValue(item);
        } else if (stars > 0) {
            roles[i] = -stars;
            --stars;
        } else {
            roles[i] = 0;
            ++refused;
        }
    }
    return refused;
}

}  // namespace kovis
