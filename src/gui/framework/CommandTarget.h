#pragma once
#include <functional>
#include <optional>
#include <unordered_map>

namespace kovis::gui {

// What the menus and the toolbar show for a command.
struct CommandState {
    bool enabled = false;
    std::optional<bool> checked;  // set for toggles (toolbar and status bar visibility)
};

// The commands one object answers: command number -> handler, with optional rules for the
// enabled and checked states. A command that is in the map is enabled unless its rule says not.
class CommandMap {
public:
    using Handler = std::function<void()>;
    using Predicate = std::function<bool()>;

    void on(int id, Handler handler, Predicate enabled = {});
    void onToggle(int id, Handler handler, Predicate checked, Predicate enabled = {});
    void remove(int id) { m_entries.erase(id); }

    bool handles(int id) const { return m_entries.count(id) != 0; }
    CommandState state(int id) const;  // disabled when not handled
    bool run(int id) const;            // false when not handled

private:
    struct Entry {
        Handler handler;
        Predicate enabled;
        Predicate checked;
    };
    std::unordered_map<int, Entry> m_entries;
};

// One link of the command chain (view -> document -> main frame -> application).
class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    CommandMap& commands() { return m_commands; }
    const CommandMap& commands() const { return m_commands; }

private:
    CommandMap m_commands;
};

}  // namespace kovis::gui
