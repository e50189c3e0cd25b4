#pragma once
#include <array>
#include <string>
#include <string_view>

#include "core/catalogue/ObjectCatalogue.h"

namespace kovis {

// A band text names a dataset, optionally followed by one item per dimension:
// "/Data/B05[0,*,*]". Each item is "*" (an axis of the displayed plane) or a fixed index.

// Dimension roles: -2 the line axis, -1 the pixel axis, 0 or more a fixed index.
inline constexpr int kLineAxis = -2;
inline constexpr int kPixelAxis = -1;
inline constexpr int kMaxBandRoles = 5;
using BandRoles = std::array<int, kMaxBandRoles>;

// The dataset path of a band text: everything before its first "[".
std::string BandDatasetPath(std::string_view bandText);

// The catalogue number of the dataset record whose path is the band's dataset path, anywhere in
// the catalogue; -1 when there is none.
int FindBandNumber(const ObjectCatalogue& catalogue, std::string_view bandText);

// Empty when the band text is well formed: a path alone, or a path, "[", items separated by
// commas and a final "]", each item "*" or an index of decimal digits (blanks around it allowed).
// Otherwise the refusal, naming the text and the item. The Part's reading (ParseBandRoles) takes
// any text; the command line checks first, so "[a,*,*]" is never read as band 0.
std::string BandTextProblem(std::string_view bandText);

// Writes the roles the band text gives into `roles`. Without "[" the first two roles become the
// line and pixel axes. Inside the brackets the first "*" is the line axis and the second the
// pixel axis; a further "*" before the last item is refused (role 0). Entries the text does not
// reach keep their values; items after the fifth are not read.
// Returns how many "*" were refused; the caller reports each (message 60467).
int ParseBandRoles(std::string_view bandText, BandRoles& roles);

}  // namespace kovis
