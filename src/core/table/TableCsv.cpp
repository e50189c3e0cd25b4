/*
 * Produces a table's CSV text through one routine, WriteTableCsv, which fills a buffer row by row
 * and passes it to a sink; the sink either gathers the bytes in memory or writes them to a file.
 */
#include "core/table/TableCsv.h"

#include <algorithm>
#include <cstdint>

#include "core/io/SafeFileWriter.h"

namespace kovis {

bool WriteTableCsv(const TableValues& values, const NumberFormat& format,
                   const std::function<bool(std::string_view)>& sink) {
    constexpr std::size_t kChunk = 1 << 20;
    CellFormatter formatter(values, format);
    std::string chunk;
    chunk.reserve(kChunk + 4096);
    for (std::uint64_t row = 0; row < values.rows; ++row) {
        formatter.appendRow(chunk, row);
        chunk += '\n';
        // Tested only after a complete row, so a chunk never splits a line but may exceed kChunk.
        // The buffer is reused, so a sink must not keep the view after it returns.
        if (chunk.size() >= kChunk) {
            if (!sink(chunk)) return false;
            chunk.clear();
        }
    }
    // A table without rows succeeds without calling the sink.
    return chunk.empty() || sink(chunk);
}

std::string TableCsvBytes(const TableValues& values, const NumberFormat& format) {
    std::string bytes;
    WriteTableCsv(values, format, [&](std::string_view chunk) {
        bytes += chunk;
        return true;
    });
    return bytes;
}

std::uint64_t MinimumCsvBytes(std::uint64_t cells, std::uint64_t lines, ClassKind kind, const NumberFormat& format) {
    const std::uint64_t width = kind == ClassKind::String ? 0 : static_cast<std::uint64_t>(std::max(format.totalDigits, 1));
    const std::uint64_t perCell = width + 1;
    // Dividing first avoids the overflow it tests for; a product too large for 64 bits is reported
    // as UINT64_MAX. With zero lines the division is skipped and the result is 0.
    if (lines != 0 && cells > UINT64_MAX / lines / perCell) return UINT64_MAX;
    return cells * lines * perCell;
}

bool SaveTableCsv(const std::string& path, const TableValues& values, const NumberFormat& format,
                  std::string* error) {
    SafeFileWriter writer(path);
    WriteTableCsv(values, format, [&](std::string_view chunk) {
        writer.write(chunk);
        return writer.ok();
    });
    // commit() alone decides success; returning ok() from the sink merely ends the formatting
    // early once a write has failed.
    if (writer.commit()) return true;
    if (error) *error = writer.error();
    return false;
}

}  // namespace kovis
