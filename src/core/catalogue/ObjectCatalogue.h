#pragma once
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "core/dataset/ReadFailure.h"
#include "core/types/ElementType.h"

namespace kovis {

// A record of the file tree: its text, its icon and the records found inside it (owned).
class TreeNode {
public:
    TreeNode(std::string text, int image) : m_strText(std::move(text)), m_nImage(image) {}
    virtual ~TreeNode() = default;
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;

    std::string m_strText;
    int m_nImage = 0;  // 0 group, 2 dataset (index into the tree's image list)
    std::vector<std::unique_ptr<TreeNode>> m_children;
};

// A group, a dataset or a link of the file.
class ObjectEntry : public TreeNode {
public:
    static constexpr int kGroup = 0;
    static constexpr int kLink = 1;  // a soft or external link: shown, never followed by the walk
    static constexpr int kDataset = 2;
    static constexpr int kLinkImage = 3;  // the tree's image index of a link record

    ObjectEntry(int number, int kind, ElementType type, std::string text, std::string path, int image)
        : TreeNode(std::move(text), image), m_nNumber(number), m_nKind(kind), m_nType(type), m_strPath(std::move(path)) {}

    int m_nNumber;      // unique in the catalogue, in walk order from 1
    int m_nKind;        // kGroup or kDataset
    ElementType m_nType;  // element type of a dataset, 0 for a group
    std::string m_strPath;  // group: its bare name; dataset and link: "/group/.../name"

    // Links only (number 0, type 0): where the link points, as stored in the file.
    enum class LinkKind { None, Soft, External, Other } m_linkKind = LinkKind::None;
    std::string m_strLinkFile;    // external links: the file name
    std::string m_strLinkTarget;  // soft: the path; external: the object path in that file
    bool m_bLinkBroken = false;   // soft links that name no object of this file

    const ObjectEntry* child(std::size_t i) const { return static_cast<const ObjectEntry*>(m_children[i].get()); }
};

// The root records of one file, in walk order. Owns them.
class ObjectCatalogue {
public:
    std::vector<std::unique_ptr<ObjectEntry>> m_roots;

    bool empty() const { return m_roots.empty(); }
    // Visits every record depth first (each record, then its children).
    template <typename F>
    void forEach(F&& visit) const {
        for (const auto& root : m_roots) Visit(*root, 0, visit);
    }
    // The dataset record whose path equals `path`, anywhere in the tree; nullptr when none.
    const ObjectEntry* findDataset(const std::string& path) const;
    const ObjectEntry* findNumber(int number) const;

private:
    template <typename F>
    static void Visit(const ObjectEntry& entry, int depth, F& visit) {
        visit(entry, depth);
        for (std::size_t i = 0; i < entry.m_children.size(); ++i) Visit(*entry.child(i), depth + 1, visit);
    }
};

struct WalkResult {
    bool opened = false;  // false: the file could not be opened (failure says how)
    bool cancelled = false;  // the user cancelled the walk: the catalogue is incomplete
    // Parts of the file are missing from the catalogue because the decoder stopped on them or
    // they lie deeper than the walk goes; `lost` says which, one line each (already also
    // written to the errors stream).
    std::vector<std::string> lost;
    ReadFailure failure;     // when not opened: message 60468, with the decoder's reason if any
    ObjectCatalogue catalogue;
};

// Walks every group of the file from the root into a catalogue. A bad object is left out and its
// HDF5 error stack goes to `errors`; the walk goes on. Soft and external links become link
// records (number 0) with their targets. A group deeper than the walk goes (hdf::kMaxWalkDepth)
// is listed, not entered, and named in `lost`. A group reached twice through hard links (a cycle
// included) is listed but entered only once. A cancelled wait for the decoder ends the walk
// (cancelled).
WalkResult WalkFile(const std::string& path, std::ostream& errors);

// True when the text after the path's last "." is "tnx" in any case (the viewer's own format).
bool IsOwnFormatPath(const std::string& path);

}  // namespace kovis
