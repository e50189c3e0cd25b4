#pragma once
// The arithmetic of drawing a picture into a window at a zoom, and a nearest-neighbour renderer
// that carries it out into a 32-bit window buffer. The image view only hands over the numbers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/image/PixelPlane.h"
#include "core/parallel/KernelPolicy.h"

namespace kovis {

// What one paint shows. At zoom 1 the picture is copied 1:1 with its top-left corner at the
// (clamped) origin; otherwise the source rectangle is stretched over the whole client area.
struct DrawPlan {
    bool oneToOne = true;
    int originX = 0, originY = 0;  // viewport origin (minus the scroll position), after clamping
    // Zoomed: source rectangle; y counts from the bottom row of the picture.
    int sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
    int clientWidth = 0, clientHeight = 0;
};

// `originX`, `originY`: the viewport origin of the window (minus its scroll position).
// A window larger than the zoomed picture never draws it scrolled.
DrawPlan PlanDraw(int pictureWidth, int pictureHeight, float zoom, int originX, int originY, int clientWidth,
                  int clientHeight);

// Per window column the picture column it shows, per window row the picture line (0 = top);
// -1 where the window shows no picture (the background).
struct DrawMaps {
    std::vector<int> columns;
    std::vector<int> lines;
};
DrawMaps BuildDrawMaps(const DrawPlan& plan, int pictureWidth, int pictureHeight);

// Paints the client area into `window` (clientWidth x clientHeight pixels of 0xAARRGGBB,
// `windowStride` pixels a row): picture pixels opaque, the rest `background`. The picture
// buffer must have at least one byte past its last row (BandImage allocates it). Every policy
// paints the same pixels.
void RenderDraw(const ConstPixelPlane& picture, const DrawMaps& maps, std::uint32_t* window, std::size_t windowStride,
                std::uint32_t background, const KernelPolicy& policy = {});

}  // namespace kovis
