#pragma once
#include <cstddef>

namespace kovis {

struct StringTableEntry {
    int number;
    const char* text;  // UTF-8
};

// Generated at build time from resources/strings.tsv.
extern const StringTableEntry kStringTableEntries[];
extern const std::size_t kStringTableSize;

}  // namespace kovis
