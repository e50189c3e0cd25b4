/*
 * Looks up interface texts by number and fills in their placeholders. The lookups share one hash
 * map built from the generated entries, and LoadString adds a fallback for numbers that FindString
 * does not find.
 */
#include "core/strings/StringTable.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "core/strings/StringTableData.h"

namespace kovis {
namespace {

// Built on the first lookup, with initialization guarded by the language against concurrent first
// calls. The views point into the static entries, so they stay valid. If a number occurs twice,
// emplace keeps the first text.
const std::unordered_map<int, std::string_view>& Table() {
    static const std::unordered_map<int, std::string_view> table = [] {
        std::unordered_map<int, std::string_view> t;
        for (std::size_t i = 0; i < kStringTableSize; ++i)
            t.emplace(kStringTableEntries[i].number, kStringTableEntries[i].text);
        return t;
    }();
    return table;
}

std::string UnknownString(int number) {
    // Only the presence of the variable counts; setting it to 0 also aborts.
    if (std::getenv("KOVIS_STRICT_STRINGS")) {
        std::fprintf(stderr, "kovis: the string table has no number %d\n", number);
        std::abort();
    }
    return "#" + std::to_string(number);
}

}  // namespace

std::string LoadString(int number) {
    if (std::optional<std::string> text = FindString(number)) return *std::move(text);
    return UnknownString(number);
}

std::optional<std::string> FindString(int number) {
    auto it = Table().find(number);
    if (it == Table().end()) return std::nullopt;
    return std::string(it->second);
}

bool HasString(int number) { return Table().count(number) != 0; }

std::string FormatMessage(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        // Only one digit is read, so "%12" is argument 1 followed by "2". A placeholder without an
        // argument stays in the text, and inserted arguments are not searched for placeholders.
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            std::size_t index = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (index < args.size()) {
                out += args[index];
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

std::string FormatString(int number, const std::vector<std::string>& args) {
    return FormatMessage(LoadString(number), args);
}

}  // namespace kovis
