#pragma once
// The plane and region options shared by the subcommands that read a plane of a dataset
// (`kovis table`, `kovis image`): --plane A-B, --slice DIM=INDEX, --start P,L, --size P,L,
// --stride P,L, --scale N. Without them a command takes the dialogs' defaults.
#include <cstddef>
#include <string>
#include <vector>

#include "cli/OptionTable.h"
#include "core/dataset/PlaneSelection.h"

namespace kovis::cli {

struct RegionOptions {
    std::string plane;                // "A-B" as the dimension dialog's entry "A - B"; empty: the last two
    std::vector<std::string> slices;  // "DIM=INDEX", dimensions from 1
    std::string start, size, stride, scale;  // raw texts; empty: the dialog's default
};

// Adds the options, storing into `options`, with their help as the dimension and region dialogs
// describe them (help column 21).
void AddRegionOptions(OptionTable& table, RegionOptions& options);

// Chooses the plane of a rank 3-5 dataset as the dimension dialog would: the pair of --plane (or
// the last two dimensions), each cut dimension at its --slice index (0 when not given). Returns the
// message text of the refusal (60462 for an invalid slice or plane, 61712 for a slice that is not
// an integer), empty when the plane is chosen. Ranks 0-2 take no plane options.
std::string ChoosePlane(const RegionOptions& options, PlaneSelection& plane);

// Sets the region from the dialogs' defaults and the options, and computes the counts. Returns the
// prompt text of the refusal, empty when the region is set: 61719 for a value that is not an
// unsigned integer, the range prompt for a stride of 0 or (when `scaleLimit` is nonzero) a scale
// outside 1..scaleLimit, a pixel region other than start 0, size 1, stride 1 on a rank-1
// dataset, and a region that reaches beyond the plane (what is wrong, then the range
// prompt of the value to change).
std::string ApplyRegion(const RegionOptions& options, PlaneSelection& plane, std::uint64_t scaleLimit);

}  // namespace kovis::cli
