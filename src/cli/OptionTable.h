#pragma once
// The options of a subcommand, each declared once: its spellings, the form of its value, its help
// text and where it stores what it is given. The same table parses the command line and writes the
// "options" lines of the command's help, so the two cannot drift apart.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kovis::cli {

struct Option {
    std::vector<std::string> names;  // "--start"; several when one entry stands for them ("--a", "--b")
    bool takesValue = false;         // "--name VALUE" or "--name=VALUE"; else an exact flag
    std::string valueForm;           // shown after the names in the help ("P,L"); may be empty
    // The help text; later lines are indented to the help column. Empty: the option is accepted
    // but not listed.
    std::string help;
    std::string details;  // lines printed as they stand after the help text (a table of values)
    // Stores the value (empty for a flag) under the spelling given; returns the refusal text of a
    // value that cannot be taken, empty when it is stored.
    std::function<std::string(const std::string& name, const std::string& value)> store;
};

// An option storing its value into `target` (the last occurrence wins).
Option ValueOption(std::vector<std::string> names, std::string valueForm, std::string help, std::string& target);
Option ValueOption(std::vector<std::string> names, std::string valueForm, std::string help,
                   std::optional<std::string>& target);
// An option adding each occurrence's value to `target`, in order.
Option RepeatedOption(std::vector<std::string> names, std::string valueForm, std::string help,
                      std::vector<std::string>& target);
// A flag setting `target` to `value`.
Option FlagOption(std::vector<std::string> names, std::string help, bool& target, bool value = true);

class OptionTable {
public:
    // `helpColumn`: where the help texts start. `optionPrefix`: an argument longer than one
    // character that starts with it is an option, any other a positional argument.
    // `missingValue`: the refusal of an option given without its value, "{}" standing for its name.
    explicit OptionTable(std::size_t helpColumn, std::string optionPrefix = "-",
                         std::string missingValue = "option {} needs a value");

    Option& add(Option option);
    // The entry spelled `name`; it must exist (commands adjust shared entries' help through it).
    Option& operator[](const std::string& name);

    // Stores the options of `args` and collects the other arguments in `positional`; every
    // argument after "--" is positional, whatever it looks like. Returns the
    // refusal text of the first fault (an unknown option, a missing value, a value the option
    // refuses), empty when all arguments are taken.
    std::string parse(const std::vector<std::string>& args, std::vector<std::string>& positional) const;

    // Stores the options at the front of `args` (the options before a command name), up to the
    // first argument that is none of them; returns its index. `refusal` is set on a fault.
    std::size_t parseLeading(const std::vector<std::string>& args, std::string& refusal) const;

    // The help lines of the listed options, in the order they were added.
    std::string help() const;

private:
    std::size_t indexOf(const std::string& name) const;  // options_.size() when absent
    const Option* match(const std::string& arg) const;   // the option `arg` spells, if any
    // Takes the value of `option` (spelled by args[i]; i moves past its value) and stores it.
    std::string take(const Option& option, const std::vector<std::string>& args, std::size_t& i) const;

    std::vector<Option> options_;
    std::size_t helpColumn_;
    std::string optionPrefix_;
    std::string missingValue_;
};

}  // namespace kovis::cli
