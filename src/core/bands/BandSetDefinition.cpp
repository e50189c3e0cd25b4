/*
 * Reads band-set definition files and lists those of a directory. ReadBandSetDefinition loads the
 * whole text, refuses it if a line is too long, and then hands it to ParseBandSetDefinition, which
 * accepts any text. Failures come back as an empty result instead of a parsed definition.
 */
#include "core/bands/BandSetDefinition.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <system_error>

#include "core/io/RegularFile.h"

namespace kovis {

BandSetDefinition ParseBandSetDefinition(std::string_view text) {
    BandSetDefinition definition;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // Taken before `end` is moved to the text's end, while a missing line feed can still be
        // told apart. A final line feed makes `next` the text's size, so no extra empty entry
        // follows it.
        std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // `end` lies below the size when a line feed was found, so a "\r" at the end of an
        // unterminated last line stays part of it.
        if (end < text.size() && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        start = next;
        if (!line.empty() && line.front() == '*') {
            definition.groups.push_back({std::string(line.substr(1)), {}});
        } else if (!definition.groups.empty()) {
            definition.groups.back().entries.emplace_back(line);
        }
    }
    return definition;
}

std::optional<BandSetDefinition> ReadBandSetDefinition(const std::string& path, std::string* error) {
    std::optional<std::string> text = ReadRegularFile(path, kMaxTextFileBytes, error);
    if (!text) return std::nullopt;
    if (std::string problem = LongLineProblem(*text); !problem.empty()) {
        if (error) *error = problem;
        return std::nullopt;
    }
    try {
        return ParseBandSetDefinition(*text);
    } catch (const std::bad_alloc&) {
        if (error) *error = "out of memory";
        return std::nullopt;
    }
}

std::vector<std::string> ListDefinitionFiles(const std::string& directory) {
    std::vector<std::string> names;
    if (directory.empty()) return names;
    std::error_code error;
    std::filesystem::directory_iterator it(directory, error);
    if (error) return names;
    // increment(error) reports a failure through `error` where ++ would throw; the names gathered
    // until then are still returned, sorted.
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::filesystem::directory_entry& entry = *it;
        std::string name = entry.path().filename().string();
        // The length test keeps size() - 4 from wrapping around. The comparison is case-sensitive:
        // "A.DEF" is skipped.
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".def") != 0) continue;
        // A separate error variable, so that one entry whose type cannot be read is skipped
        // without ending the loop.
        std::error_code typeError;
        if (entry.is_regular_file(typeError)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace kovis
