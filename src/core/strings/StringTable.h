#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace kovis {

// The numbered texts of the interface (messages, prompts, command strings), UTF-8.
// An unknown number gives an empty text.
std::string LoadString(int number);
bool HasString(int number);

// Replaces "%1", "%2", ... in `pattern` by the arguments, as the message boxes do.
std::string FormatMessage(std::string_view pattern, const std::vector<std::string>& args);
std::string FormatString(int number, const std::vector<std::string>& args = {});

}  // namespace kovis
