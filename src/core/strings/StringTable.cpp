#include "core/strings/StringTable.h"

#include <algorithm>
#include <unordered_map>

#include "core/strings/StringTableData.h"

namespace kovis {
namespace {

const std::unordered_map<int, std::string_view>& Table() {
    static const std::unordered_map<int, std::string_view> table = [] {
        std::unordered_map<int, std::string_view> t;
        for (std::size_t i = 0; i < kStringTableSize; ++i)
            t.emplace(kStringTableEntries[i].number, kStringTableEntries[i].text);
        return t;
    }();
    return table;
}

}  // namespace

std::string LoadString(int number) {
    auto it = Table().find(number);
    return it == Table().end() ? std::string() : std::string(it->second);
}

bool HasString(int number) { return Table().count(number) != 0; }

std::string FormatMessage(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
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
