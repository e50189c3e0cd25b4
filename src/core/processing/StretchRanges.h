#pragma once
#include <array>
#include <cstdint>

namespace kovis {

// The per-channel linear mappings of the stretch editor, indexed by channel (0 blue, 1 green,
// 2 red): input lower -> output lower, input upper -> output upper. Values are display levels.
struct StretchRanges {
    std::array<std::int32_t, 3> inputUpper{255, 255, 255};
    std::array<std::int32_t, 3> inputLower{0, 0, 0};
    std::array<std::int32_t, 3> outputUpper{255, 255, 255};
    std::array<std::int32_t, 3> outputLower{0, 0, 0};

    static StretchRanges Identity() { return {}; }
    void SetIdentity(int channel) {
        inputUpper[channel] = outputUpper[channel] = 255;
        inputLower[channel] = outputLower[channel] = 0;
    }
    bool operator==(const StretchRanges&) const = default;
};

// The stretch settings an image view keeps: the ranges the next editor opens with, and those
// that Undo gives back.
struct StretchState {
    StretchRanges current;
    StretchRanges undo;

    // Part of the view's SaveUndo before any processing command.
    void SaveUndo() { undo = current; }
    // After a stretch the displayed picture already carries it, so the view's ranges become the
    // identity; Undo brings back the ranges of the stretch that was applied.
    void AfterStretch(const StretchRanges& applied) {
        current = StretchRanges::Identity();
        undo = applied;
    }
    void Undo() { current = undo; }
};

// One look-up table of 256 display levels per channel (0 blue, 1 green, 2 red).
using StretchLut = std::array<std::array<std::uint8_t, 256>, 3>;

}  // namespace kovis
