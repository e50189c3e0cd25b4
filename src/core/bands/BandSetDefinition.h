#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovis {

// A named display group of a band-set definition file and its band entries in file order. Names
// and entries are the file's bytes; the dialog decodes them for display only, so an entry still
// matches a dataset path byte for byte.
struct DisplayGroup {
    std::string name;
    std::vector<std::string> entries;
};

// A parsed ".def" file: its display groups in file order.
struct BandSetDefinition {
    std::vector<DisplayGroup> groups;
};

// Lines end at LF or CRLF and are read whole (a last line without a line feed keeps every
// character). A line starting with "*" opens a group named by the rest of the line; every other
// line is an entry of the latest group, an empty line an empty entry. Lines before the first
// group are ignored.
BandSetDefinition ParseBandSetDefinition(std::string_view text);

// The definition file at `path`; nothing when it cannot be read (it must be a regular file of at
// most kMaxTextFileBytes), with the reason in `error` when given.
std::optional<BandSetDefinition> ReadBandSetDefinition(const std::string& path, std::string* error = nullptr);

// The names of the definition files of `directory`: its regular files (or links to them) whose
// names end in ".def", in byte order. Empty when the directory cannot be listed.
std::vector<std::string> ListDefinitionFiles(const std::string& directory);

}  // namespace kovis
