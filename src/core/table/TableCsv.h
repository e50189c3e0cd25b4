#pragma once
#include <cstdint>
// The comma-separated text of a table: one line per row, cells joined by ",", each line ended by
// a single line feed. No header line, no quoting: a comma inside a string cell stays as it is.
#include <functional>
#include <string>
#include <string_view>

#include "core/table/CellFormat.h"

namespace kovis {

// Hands the text to `sink` in chunks of whole lines (about a megabyte each). Stops early, returning
// false, when the sink returns false.
bool WriteTableCsv(const TableValues& values, const NumberFormat& format,
                   const std::function<bool(std::string_view)>& sink);

std::string TableCsvBytes(const TableValues& values, const NumberFormat& format);

// Saves the text to `path` through a temporary file; on failure the target is untouched and
// `error` (when given) says why.
// The fewest bytes the text of `lines` x `cells` values can take: every number is padded to the
// format's width, every cell is followed by "," or the line's end. Checked before anything is read.
std::uint64_t MinimumCsvBytes(std::uint64_t cells, std::uint64_t lines, ClassKind kind, const NumberFormat& format);

bool SaveTableCsv(const std::string& path, const TableValues& values, const NumberFormat& format,
                  std::string* error = nullptr);

}  // namespace kovis
