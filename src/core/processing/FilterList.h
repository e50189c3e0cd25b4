#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/processing/FilterSettings.h"

namespace kovis {

// One filter line of a filter list file: name, scale, offset, size code, then 9 or 25 coefficients
// row by row (top row first) for the size codes 9 and 25.
struct FilterListEntry {
    std::string name;  // the bytes before the first comma, as in the file
    std::int32_t scale = 1;
    std::int32_t offset = 0;
    std::int32_t sizeCode = 0;
    std::vector<std::int32_t> coefficients;  // 9 or 25 values; empty for other size codes
};

// Reads a decimal integer the way the list file's numbers are read: leading blanks skipped, an
// optional sign, then digits up to the first other character. No digits read as 0; values beyond
// 32 bits saturate.
std::int32_t ReadDecimal(std::string_view field);

// The filters of a list file's text, in file order. Lines end at LF or CRLF and are read whole;
// a line starting with "#" is a comment. Fields are separated by commas, a run of commas counting
// as one separator; missing fields read as 0, and a scale of 0 is taken as 1.
std::vector<FilterListEntry> ParseFilterList(std::string_view text);

// Empty when every filter line of `text` is exactly "name,scale,offset,size" and `size` (9 or 25)
// coefficients, each a whole number; else the first line that is not, and why. The lenient reading
// above takes anything (as the Filtering dialog does); batch work checks first.
std::string FilterListProblem(std::string_view text);

// The filters of the list file at `path`; nothing when it cannot be read (it must be a regular
// file of at most kMaxTextFileBytes, no line longer than kMaxTextLineBytes; with `strict`, a text
// FilterListProblem takes), with the reason in `error` when given.
std::optional<std::vector<FilterListEntry>> ReadFilterList(const std::string& path, std::string* error = nullptr,
                                                           bool strict = false);

// Selecting a filter: scale, offset and size code are taken over, and the coefficients for the
// size codes 9 and 25; with other size codes the kernel keeps its values.
void ApplyFilterEntry(const FilterListEntry& entry, FilterSettings& settings);

}  // namespace kovis
