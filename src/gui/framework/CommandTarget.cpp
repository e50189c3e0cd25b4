/*
 * Keeps handlers and their rules by command number; registering a number again replaces its whole
 * entry, rules included.
 */
#include "gui/framework/CommandTarget.h"

namespace kovis::gui {

void CommandMap::on(int id, Handler handler, Predicate enabled) {
    m_entries[id] = Entry{std::move(handler), std::move(enabled), {}};
}

void CommandMap::onToggle(int id, Handler handler, Predicate checked, Predicate enabled) {
    m_entries[id] = Entry{std::move(handler), std::move(enabled), std::move(checked)};
}

CommandState CommandMap::state(int id) const {
    auto it = m_entries.find(id);
    if (it == m_entries.end()) return {};
    CommandState state;
    // A missing rule counts as enabled; the rule is evaluated afresh on each call.
    state.enabled = !it->second.enabled || it->second.enabled();
    if (it->second.checked) state.checked = it->second.checked();
    return state;
}

// Does not look at the enabled rule, so callers test state() first.
bool CommandMap::run(int id) const {
    auto it = m_entries.find(id);
    if (it == m_entries.end()) return false;
    // Copy: the handler may replace or remove its own entry (or destroy its owner's map).
    Handler handler = it->second.handler;
    if (handler) handler();
    return true;
}

}  // namespace kovis::gui
