/*
 * Turns command-line arguments into stored values by way of a list of Option entries, and writes
 * the help from the same list. parse and parseLeading walk the arguments; match finds the entry an
 * argument spells, and take gets its value and calls the entry's store. An empty text means
 * success all the way up. Values stored before a fault stay stored.
 */
#include "cli/OptionTable.h"

#include <algorithm>
#include <stdexcept>

namespace kovis::cli {

// `target` is captured by reference, so the variable must outlive the option. An empty value, as
// in "--name=", is stored like any other.
Option ValueOption(std::vector<std::string> names, std::string valueForm, std::string help, std::string& target) {
    return {std::move(names), true, std::move(valueForm), std::move(help), {},
            [&target](const std::string&, const std::string& value) {
                target = value;
                return std::string();
            }};
}

// With this overload an option never given leaves the target unset, which differs from one given
// an empty value.
Option ValueOption(std::vector<std::string> names, std::string valueForm, std::string help,
                   std::optional<std::string>& target) {
    return {std::move(names), true, std::move(valueForm), std::move(help), {},
            [&target](const std::string&, const std::string& value) {
                target = value;
                return std::string();
            }};
}

Option RepeatedOption(std::vector<std::string> names, std::string valueForm, std::string help,
                      std::vector<std::string>& target) {
    return {std::move(names), true, std::move(valueForm), std::move(help), {},
            [&target](const std::string&, const std::string& value) {
                target.push_back(value);
                return std::string();
            }};
}

Option FlagOption(std::vector<std::string> names, std::string help, bool& target, bool value) {
    return {std::move(names), false, {}, std::move(help), {}, [&target, value](const std::string&, const std::string&) {
                target = value;
                return std::string();
            }};
}

OptionTable::OptionTable(std::size_t helpColumn, std::string optionPrefix, std::string missingValue)
    : helpColumn_(helpColumn), optionPrefix_(std::move(optionPrefix)), missingValue_(std::move(missingValue)) {}

// The returned reference holds only until the next add, since push_back may move the entries.
Option& OptionTable::add(Option option) {
    options_.push_back(std::move(option));
    return options_.back();
}

Option& OptionTable::operator[](const std::string& name) {
    std::size_t index = indexOf(name);
    if (index == options_.size()) throw std::logic_error("no option " + name);
    return options_[index];
}

std::size_t OptionTable::indexOf(const std::string& name) const {
    auto spelled = [&](const Option& option) {
        return std::find(option.names.begin(), option.names.end(), name) != option.names.end();
    };
    // With no match find_if returns end(), so the difference is options_.size(), the value callers
    // test for.
    return static_cast<std::size_t>(std::find_if(options_.begin(), options_.end(), spelled) - options_.begin());
}

const Option* OptionTable::match(const std::string& arg) const {
    const std::size_t equals = arg.find('=');
    // Without "=" `equals` is npos and substr yields the whole argument, so "--scale" and
    // "--scale=2" both look up "--scale".
    const std::size_t index = indexOf(arg.substr(0, equals));
    if (index == options_.size()) return nullptr;
    // A flag is only ever its exact spelling: "--flag=x" is no option of the command.
    return options_[index].takesValue || equals == std::string::npos ? &options_[index] : nullptr;
}

std::string OptionTable::take(const Option& option, const std::vector<std::string>& args, std::size_t& i) const {
    const std::string& arg = args[i];
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    std::string value;
    if (option.takesValue) {
        if (equals != std::string::npos) {
            // Only the first "=" separates: "--a=b=c" gives the name "--a" and the value "b=c".
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            // The next argument is taken whatever it looks like, so "-5" or even "--" can be a
            // value. Moving `i` keeps the caller's loop from seeing it again.
            value = args[++i];
        } else {
            std::string text = missingValue_;
            // missingValue_ must contain "{}"; without it find returns npos and replace throws
            // std::out_of_range.
            return text.replace(text.find("{}"), 2, name);
        }
    }
    return option.store(name, value);
}

std::string OptionTable::parse(const std::vector<std::string>& args, std::vector<std::string>& positional) const {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {  // the end of the options: a file may be called "-x" or "--start"
            positional.insert(positional.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            return {};
        }
        // A lone "-" and an empty argument are positional.
        if (arg.size() < 2 || arg.compare(0, optionPrefix_.size(), optionPrefix_) != 0) {
            positional.push_back(arg);
            continue;
        }
        const Option* option = match(arg);
        if (!option) return "unknown option " + arg;
        if (std::string refusal = take(*option, args, i); !refusal.empty()) return refusal;
    }
    return {};
}

std::size_t OptionTable::parseLeading(const std::vector<std::string>& args, std::string& refusal) const {
    std::size_t i = 0;
    for (; i < args.size(); ++i) {
        const Option* option = match(args[i]);
        // An unknown argument ends the scan without a refusal; judging it is left to the caller.
        if (!option) break;
        refusal = take(*option, args, i);
        // After a refusal the index does not mark the first foreign argument, so test `refusal`
        // first. It is left untouched when no option matches.
        if (!refusal.empty()) break;
    }
    return i;
}

std::string OptionTable::help() const {
    const std::string indent(helpColumn_, ' ');
    std::string text;
    for (const Option& option : options_) {
        if (option.help.empty()) continue;
        std::string label = "  ";
        for (std::size_t n = 0; n < option.names.size(); ++n) label += (n ? ", " : "") + option.names[n];
        if (!option.valueForm.empty()) label += " " + option.valueForm;
        // With column 18, "  --index N" has 11 characters and gets 7 spaces; a label of 18 or more
        // puts its help on the next line.
        text += label + (label.size() < helpColumn_ ? std::string(helpColumn_ - label.size(), ' ') : "\n" + indent);
        for (std::size_t start = 0; start < option.help.size();) {
            // min turns npos into the end of the text, so the last line needs no newline of its
            // own.
            std::size_t end = std::min(option.help.find('\n', start), option.help.size());
            if (start > 0) text += indent;
            text += option.help.substr(start, end - start) + "\n";
            start = end + 1;
        }
        text += option.details;
    }
    return text;
}

}  // namespace kovis::cli
