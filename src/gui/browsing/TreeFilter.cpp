/*
 * Flattens the catalogue's tree into one array, each group ahead of its descendants, and tests a
 * pattern against names and paths. The constructor builds the array and an index from record to
 * position; setPattern prepares the test that keep() and matchCount() run over the entries.
 * Entries point at the catalogue's own records, so the catalogue must outlive the filter.
 */
#include "gui/browsing/TreeFilter.h"

#include "core/catalogue/ObjectCatalogue.h"
#include "gui/framework/Paths.h"

namespace kovis::gui {

TreeFilter::TreeFilter(const ObjectCatalogue& catalogue) {
    std::size_t count = 0;
    catalogue.forEach([&](const ObjectEntry&, int) { ++count; });
    m_entries.reserve(count);
    // Depth first without recursion: a file may nest its groups thousands deep.
    std::vector<std::pair<int, std::size_t>> open;  // entry index, next child to visit
    for (const auto& root : catalogue.m_roots) {
        open.emplace_back(add(*root, -1), 0);
        while (!open.empty()) {
            const int at = open.back().first;
            const ObjectEntry& record = *m_entries[static_cast<std::size_t>(at)].record;
            // Taken by value before emplace_back, which may move the stack. A group G with
            // children A and B is stored as G, A, B with parents -1, 0, 0.
            const std::size_t next = open.back().second++;
            if (next < record.m_children.size())
                open.emplace_back(add(*record.child(next), at), 0);
            else
                open.pop_back();
        }
    }
    m_index.reserve(m_entries.size());
    for (std::size_t i = 0; i < m_entries.size(); ++i) m_index.emplace(m_entries[i].record, i);
}

const TreeFilter::Entry* TreeFilter::entryOf(const ObjectEntry* record) const {
    const auto found = m_index.find(record);
    // Null for a record the constructor did not meet.
    return found == m_index.end() ? nullptr : &m_entries[found->second];
}

int TreeFilter::add(const ObjectEntry& record, int parent) {
    Entry entry;
    entry.record = &record;
    entry.parent = parent;
    // A group's path is built on its parent's, so the parent must be added first: "/a" and "b"
    // give "/a/b". Other kinds use m_strPath as it stands.
    if (record.m_nKind == ObjectEntry::kGroup) {
        const QString parentPath = parent >= 0 ? m_entries[static_cast<std::size_t>(parent)].path : QString();
        entry.path = parentPath + QLatin1Char('/') + DecodeUserText(record.m_strPath);
    } else {
        entry.path = DecodeUserText(record.m_strPath);
    }
    // Groups nested thousands deep would make every path as long as the nesting: the path keeps
    // its last kMaxPathLength characters, which hold the name.
    if (entry.path.size() > kMaxPathLength) entry.path = entry.path.right(kMaxPathLength);
    // Found after the cut, which shifts positions. "/a/Radiance" gives 3; without a slash, -1 + 1
    // gives 0.
    entry.nameStart = entry.path.lastIndexOf(QLatin1Char('/')) + 1;
    m_entries.push_back(std::move(entry));
    return static_cast<int>(m_entries.size() - 1);
}

void TreeFilter::setPattern(const QString& pattern) {
    m_pattern = pattern.trimmed();
    m_wildcard = m_pattern.contains(QLatin1Char('*')) || m_pattern.contains(QLatin1Char('?'));
    // A plain pattern leaves m_regex as it was; matches() checks m_wildcard before using it.
    if (m_wildcard) {
        // "*" crosses "/" here: "*Radiance" finds every Radiance, whatever group holds it.
        QString expression = QStringLiteral("\\A");
        for (QChar c : m_pattern) {
            if (c == QLatin1Char('*')) expression += QStringLiteral(".*");
            else if (c == QLatin1Char('?')) expression += QLatin1Char('.');
            else expression += QRegularExpression::escape(QString(c));
        }
        expression += QStringLiteral("\\z");
        m_regex = QRegularExpression(expression, QRegularExpression::CaseInsensitiveOption |
                                                     QRegularExpression::DotMatchesEverythingOption);
        m_regex.optimize();
    }
}

bool TreeFilter::matches(const Entry& entry) const {
    if (m_pattern.isEmpty()) return true;
    if (!m_wildcard) return entry.path.contains(m_pattern, Qt::CaseInsensitive);
    const QStringView name = QStringView(entry.path).mid(entry.nameStart);
    // The expression is anchored at both ends, so "Rad*" fits the name Radiance but not the path
    // "/a/Radiance"; hence both are tried.
    return m_regex.match(name).hasMatch() || m_regex.match(QStringView(entry.path)).hasMatch();
}

std::vector<char> TreeFilter::keep() const {
    std::vector<char> keep(m_entries.size(), 0);
    // Children come after their group, so one backward pass carries each match up to its groups.
    for (std::size_t i = m_entries.size(); i-- > 0;) {
        if (!keep[i] && matches(m_entries[i])) keep[i] = 1;
        // With parents -1, 0, 1 and a match at 2 only, entry 2 marks 1, and 1 then marks 0.
        if (keep[i] && m_entries[i].parent >= 0) keep[static_cast<std::size_t>(m_entries[i].parent)] = 1;
    }
    return keep;
}

int TreeFilter::matchCount() const {
    int count = 0;
    // Counts only entries that match themselves, so groups that keep() retains for their children
    // are left out.
    for (const Entry& entry : m_entries) count += matches(entry) ? 1 : 0;
    return count;
}

}  // namespace kovis::gui
