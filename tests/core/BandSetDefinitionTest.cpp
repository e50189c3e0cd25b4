/*
 * Checks the text format that groups band paths, the reading and listing of such files, and the
 * list of numbered bands drawn from a catalogue. A line starting with * opens a group, and the
 * lines after it become its entries until the next such line. The file tests work in temporary
 * directories, while the band list tests build a small catalogue in memory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/bands/BandListItems.h"
#include "core/bands/BandSetDefinition.h"
#include "fixtures/TempDir.h"
#include "core/strings/StringTable.h"

namespace kovis {
namespace {

using Groups = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Flattens the definition to standard containers, which compare with == and print readably when a
// test fails.
Groups GroupsOf(const BandSetDefinition& definition) {
    Groups groups;
    for (const DisplayGroup& group : definition.groups) groups.emplace_back(group.name, group.entries);
    return groups;
}

struct DefinitionCase {
    const char* what;
    std::string text;
    Groups expected;
};

// Empty lines count as entries once a group is open, while the line feed that ends the text adds
// none: the second case has three entries, the first and last of them empty.
TEST(BandSetDefinition, ParsesGroupsAndEntries) {
    const std::string sjisName = "\x89\xc2\x8e\x8b";  // "可視" in Shift-JIS, kept as bytes
    const DefinitionCase cases[] = {
        {"two groups",
         "*Visible\n/Data/B01\n/Data/B02\n*Thermal\n/Data/B05[0,*,*]\n",
         {{"Visible", {"/Data/B01", "/Data/B02"}}, {"Thermal", {"/Data/B05[0,*,*]"}}}},
        {"lines before the first group are ignored, empty lines are entries",
         "/Data/Lost\n# no comments either\n*G\n\n/Data/B01\n\n",
         {{"G", {"", "/Data/B01", ""}}}},
        {"CRLF endings are removed whole", "*Visible\r\n/Data/B01\r\n/Data/B02\r\n",
         {{"Visible", {"/Data/B01", "/Data/B02"}}}},
        {"a last line without a line feed keeps its last character", "*V\n/Data/B01\n/Data/B02",
         {{"V", {"/Data/B01", "/Data/B02"}}}},
        {"a lone CR at the end of the file is part of the text", "*V\n/Data/B02\r", {{"V", {"/Data/B02\r"}}}},
        {"a long line is one entry", "*V\n" + std::string(600, 'x') + "\n", {{"V", {std::string(600, 'x')}}}},
        {"an empty group name and an empty group", "*\n*Next\n/a\n", {{"", {}}, {"Next", {"/a"}}}},
        {"a Shift-JIS name stays as bytes", "*" + sjisName + "\r\n/Data/B01\r\n", {{sjisName, {"/Data/B01"}}}},
        {"an empty file", "", {}},
    };
    for (const DefinitionCase& c : cases) EXPECT_EQ(GroupsOf(ParseBandSetDefinition(c.text)), c.expected) << c.what;
}

// Binary mode keeps CR and LF as given on any platform. The stream is a temporary, closed at the
// end of the statement, so the file is complete before a test reads it.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(BandSetDefinition, ReadsFileAndRefusesMissingOrDirectory) {
    fixtures::TempDir dir;
    WriteBytes(dir.file("B.def"), "*Visible\n/Data/B01\n");
    auto definition = ReadBandSetDefinition(dir.file("B.def"));
    ASSERT_TRUE(definition.has_value());
    EXPECT_EQ(GroupsOf(*definition), (Groups{{"Visible", {"/Data/B01"}}}));
    EXPECT_FALSE(ReadBandSetDefinition(dir.file("missing.def")).has_value());
    // Some systems let a stream open a directory, so a successful open alone would not tell it
    // from an empty definition.
    std::filesystem::create_directory(dir.file("folder.def"));
    EXPECT_FALSE(ReadBandSetDefinition(dir.file("folder.def")).has_value());
}

TEST(BandSetDefinition, ListsRegularDefinitionFilesSorted) {
    fixtures::TempDir dir;
    // The ending must be .def in lower case, but nothing has to come before it. A dot sorts ahead
    // of letters, which puts .def first.
    for (const char* name : {"c.def", "a.def", "b.def", "notes.txt", "x.def.bak", ".def", "upper.DEF"})
        WriteBytes(dir.file(name), "*G\n");
    std::filesystem::create_directory(dir.file("sub.def"));
    // A link counts as what it points to: link.def leads to a file and is listed, dirlink.def
    // leads to a directory and is not.
    std::filesystem::create_symlink(dir.file("a.def"), dir.file("link.def"));
    std::filesystem::create_symlink(dir.file("sub.def"), dir.file("dirlink.def"));
    EXPECT_EQ(ListDefinitionFiles(dir.path().string()), (std::vector<std::string>{".def", "a.def", "b.def", "c.def", "link.def"}));
    EXPECT_TRUE(ListDefinitionFiles(dir.file("missing")).empty());
    EXPECT_TRUE(ListDefinitionFiles("").empty());
    EXPECT_TRUE(ListDefinitionFiles(dir.file("a.def")).empty());
}

// Catalogue records as the walk makes them: datasets carry their type and a unique number.
ObjectCatalogue BandCatalogue(const std::vector<std::pair<std::string, ElementType>>& datasets) {
    ObjectCatalogue catalogue;
    auto group = std::make_unique<ObjectEntry>(1, ObjectEntry::kGroup, 0, "Bands", "Bands", 0);
    // The group takes 1, so the first dataset gets 2 and the nth gets n + 1; the expected
    // catalogueNumber values rely on this.
    int number = 2;
    for (const auto& [path, type] : datasets) {
        auto entry = std::make_unique<ObjectEntry>(number++, ObjectEntry::kDataset, type, path, path, 0);
        group->m_children.push_back(std::move(entry));
    }
    // The group must be filled before this, since the move leaves the pointer null.
    catalogue.m_roots.push_back(std::move(group));
    return catalogue;
}

TEST(BandListItems, ListsBandsByNumberWithClassAndDescription) {
    const std::string byteClass = LoadString(60229), wordClass = LoadString(60230), realClass = LoadString(60231);
    ObjectCatalogue catalogue = BandCatalogue({{"/Bands/b003:Median Filtering from Band=1", 3},
                                               {"/Bands/b002:A", 23},
                                               {"/Bands/b002:B", 5},
                                               {"/Bands/b004:signed", 22},
                                               {"/Bands/b000:zero", 21},
                                               {"/Bands/b255:last", 21},
                                               {"/Bands/b256:over", 21},
                                               {"/Bands/c001:other", 21},
                                               {"/Bands/Radiance", 5}});
    auto items = CollectBandListItems(catalogue, kAllBandClasses);
    // Nine records give three items. Type 22 matches no class, 0 and 256 fall outside 1..255, two
    // names lack the b-and-number form, and of the two b002 records just the later is kept.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].number, 2);
    EXPECT_EQ(items[0].text, "b002: : " + realClass + " B");  // the later record wins
    EXPECT_EQ(items[0].catalogueNumber, 4);
    EXPECT_EQ(items[1].text, "b003: : " + byteClass + " Median Filtering from Band=1");
    EXPECT_EQ(items[1].catalogueNumber, 2);
    EXPECT_EQ(items[2].number, 255);
    EXPECT_EQ(items[2].catalogueNumber, 7);

    auto bytesOnly = CollectBandListItems(BandCatalogue({{"b001:x", 21}, {"b002:y", 23}, {"b003:z", 5}}), 1);
    ASSERT_EQ(bytesOnly.size(), 1u);
    EXPECT_EQ(bytesOnly[0].text, "b001: : " + byteClass + " x");
    // The class argument works as bits: 1 keeps the byte type 21, and 6 = 2 + 4 keeps types 23 and
    // 5.
    auto realsAndWords = CollectBandListItems(BandCatalogue({{"b001:x", 21}, {"b002:y", 23}, {"b003:z", 5}}), 6);
    ASSERT_EQ(realsAndWords.size(), 2u);
    EXPECT_EQ(realsAndWords[0].text, "b002: : " + wordClass + " y");
}

TEST(BandListItems, TypedNumbers) {
    // Reading skips leading blanks, accepts a sign and stops at the first other character. Text
    // that does not begin with a number gives 0, which no listed band has.
    const std::pair<const char*, int> cases[] = {
        {"12", 12}, {" 7:x", 7}, {"b005", 0}, {"UNKOWN BAND", 0}, {"-3", -3}, {"12abc", 12}, {"003: : x", 3}};
    for (const auto& [text, number] : cases) EXPECT_EQ(TypedBandNumber(text), number) << text;
}

}  // namespace
}  // namespace kovis
