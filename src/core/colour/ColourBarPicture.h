#pragma once
// A picture with its colour bar beside it, drawn without a window system (exported PNGs with
// the bar, from the command line and the viewer alike): the picture at the left on white, the
// bar's colours from display value 255 at the top to 0 at the bottom, ticks labelled with the
// physical values, the units above, the no-data colour below.
#include "core/colour/ColourBar.h"
#include "core/image/BandImage.h"

namespace kovis {

// `out` is created here; false when it cannot be allocated.
bool ComposeWithColourBar(const ConstPixelPlane& picture, const ColourBar& bar, BandImage& out);

}  // namespace kovis
