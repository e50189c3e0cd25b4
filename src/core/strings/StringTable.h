#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovis {

// The numbered texts of the interface (messages, prompts, command strings), UTF-8. Messages are
// named in "core/strings/Messages.h" (msg::kHdfError), generated from resources/strings.tsv.
//
// A number the table lacks is a mistake in the program, never in the data: with the environment
// variable KOVIS_STRICT_STRINGS set (every test runs so) LoadString reports it on standard error
// and aborts; otherwise the user sees "#<number>" instead of an empty message.
std::string LoadString(int number);
// For callers that probe (a command may have no prompt): the text, or nothing.
std::optional<std::string> FindString(int number);
bool HasString(int number);

// Replaces "%1", "%2", ... in `pattern` by the arguments, as the message boxes do.
std::string FormatMessage(std::string_view pattern, const std::vector<std::string>& args);
std::string FormatString(int number, const std::vector<std::string>& args = {});

}  // namespace kovis
