/*
 * Builds the list of bands from the dataset records of a catalogue and reads a band number back
 * from typed text. CollectBandListItems works in two passes: the first files each record whose
 * name starts with "b" in a slot indexed by its band number, the second walks the slots upwards.
 * The slot table is what gives ascending order and one item per number without a sort.
 */
#include "core/bands/BandListItems.h"

#include <array>
#include <cstdio>

#include "core/processing/FilterList.h"
#include "core/strings/StringTable.h"
#include "core/types/ElementType.h"

namespace kovis {
namespace {

constexpr int kBandSlots = 256;

struct BandSlot {
    // A slot that no record filled keeps type 0; nothing else marks it as empty, so the class test
    // of the second pass has to drop it.
    ElementType type = 0;
    std::string description;
    int catalogueNumber = -1;
};

// The name of a record's dataset: the part of its path after the last "/".
std::string_view LastComponent(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Class 3 tests bit 1 << 2 = 4. The check for a positive class comes first because class 0 would
// shift by -1.
bool ClassAdmitted(int valueClass, int classMask) {
    return valueClass > 0 && (classMask & (1 << (valueClass - 1))) != 0;
}

}  // namespace

std::vector<BandListItem> CollectBandListItems(const ObjectCatalogue& catalogue, int classMask) {
    // The empty first name lets the value class, 1 to 3, serve directly as the index.
    const std::array<std::string, 4> classNames{"", LoadString(BandValueClassNameId(1)),
                                                LoadString(BandValueClassNameId(2)),
                                                LoadString(BandValueClassNameId(3))};
    std::array<BandSlot, kBandSlots> slots;
    catalogue.forEach([&](const ObjectEntry& entry, int) {
        if (entry.m_nKind != ObjectEntry::kDataset) return;
        std::string_view name = LastComponent(entry.m_strPath);
        if (name.empty() || name.front() != 'b') return;
        // For "b012:Red" this reads "012". A bare "b" is allowed too: substr(1) at the end of the
        // text is empty, not an error.
        const int number = ReadDecimal(name.substr(1, 3));
        if (number < 0 || number >= kBandSlots) return;
        // All three fields are overwritten together, so a repeated number never mixes two records.
        BandSlot& slot = slots[static_cast<std::size_t>(number)];
        slot.type = entry.m_nType;
        // The description starts after "b", three digits and one separator, at index 5; the
        // separator itself is not checked.
        slot.description = name.size() > 5 ? std::string(name.substr(5)) : std::string();
        slot.catalogueNumber = entry.m_nNumber;
    });
    std::vector<BandListItem> items;
    // Starts at 1, so whatever landed in slot 0 is never listed.
    for (int number = 1; number < kBandSlots; ++number) {
        const BandSlot& slot = slots[static_cast<std::size_t>(number)];
        const int valueClass = BandValueClass(slot.type);
        if (!ClassAdmitted(valueClass, classMask)) continue;
        char prefix[8];
        std::snprintf(prefix, sizeof prefix, "b%03d:", number);
        BandListItem item;
        item.number = static_cast<std::uint8_t>(number);
        item.catalogueNumber = slot.catalogueNumber;
        item.text = std::string(prefix) + " : " + classNames[static_cast<std::size_t>(valueClass)] + " " +
                    slot.description;
        items.push_back(std::move(item));
    }
    return items;
}

int TypedBandNumber(std::string_view text) { return ReadDecimal(text.substr(0, text.find(':'))); }

}  // namespace kovis
