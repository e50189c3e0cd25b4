#pragma once
#include <QRegularExpression>
#include <QString>
#include <unordered_map>
#include <vector>

namespace kovis {
class ObjectCatalogue;
class ObjectEntry;
}  // namespace kovis

namespace kovis::gui {

// Finds records of a file tree by name or path. The catalogue is flattened once, depth first,
// with each record's full path, so that every keystroke in the filter box costs one pass over
// plain strings (100,000 records in a few milliseconds) and no widget work for the records that
// stay hidden.
class TreeFilter {
public:
    struct Entry {
        const ObjectEntry* record = nullptr;
        int parent = -1;      // index of the enclosing group's entry, -1 at the top
        QString path;         // "/Data/Radiance" (its last kMaxPathLength characters)
        qsizetype nameStart;  // where the record's own name starts in `path`
    };

    explicit TreeFilter(const ObjectCatalogue& catalogue);

    // A pattern with "*" or "?" is a wildcard that must match a whole name or a whole path;
    // anything else is a substring of the path (and so of the name). Letter case is ignored. An
    // empty pattern keeps everything.
    void setPattern(const QString& pattern);
    bool matches(const Entry& entry) const;

    // One flag per entry, in depth-first order: the entry matches, or something inside it does
    // (its groups stay so that a match shows where it lives).
    std::vector<char> keep() const;
    // How many entries match themselves.
    int matchCount() const;

    // The entry of `record`; nullptr for none.
    const Entry* entryOf(const ObjectEntry* record) const;
    const std::vector<Entry>& entries() const { return m_entries; }
    const QString& pattern() const { return m_pattern; }
    bool active() const { return !m_pattern.isEmpty(); }

    static constexpr qsizetype kMaxPathLength = 4096;

private:
    int add(const ObjectEntry& record, int parent);

    std::vector<Entry> m_entries;
    std::unordered_map<const ObjectEntry*, std::size_t> m_index;
    QString m_pattern;
    bool m_wildcard = false;
    QRegularExpression m_regex;
};

}  // namespace kovis::gui
