#include "core/table/TableCsv.h"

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
        if (chunk.size() >= kChunk) {
            if (!sink(chunk)) return false;
            chunk.clear();
        }
    }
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

bool SaveTableCsv(const std::string& path, const TableValues& values, const NumberFormat& format,
                  std::string* error) {
    SafeFileWriter writer(path);
    WriteTableCsv(values, format, [&](std::string_view chunk) {
        writer.write(chunk);
        return writer.ok();
    });
    if (writer.commit()) return true;
    if (error) *error = writer.error();
    return false;
}

}  // namespace kovis
