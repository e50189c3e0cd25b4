#pragma once
// The image view's zoom steps, status texts and scroll arithmetic, kept free of the window system.
#include <string>

namespace kovis {

struct IntPoint {
    int x = 0;
    int y = 0;
    bool operator==(const IntPoint&) const = default;
};

// Zoom runs in powers of two from 1/16 to 64; beyond either end the command does nothing.
float ZoomIn(float zoom);
float ZoomOut(float zoom);
// "Zoom= x%d" from 1 up, "Zoom= 1/%d" below.
std::string ZoomText(float zoom);

// The picture point under window point (x, y) at scroll position (scrollX, scrollY).
IntPoint PicturePosition(IntPoint scroll, IntPoint windowPoint, float zoom);
// The picture point at the centre of a client area of cw x ch.
IntPoint PictureCentre(IntPoint scroll, int clientWidth, int clientHeight, float zoom);
// Scroll range of a zoomed picture: trunc(width x zoom) + 1 by trunc(height x zoom) + 1.
IntPoint ScrollRange(int pictureWidth, int pictureHeight, float zoom);
// The scroll position (before clamping) that puts picture point `centre` at the window centre.
IntPoint ScrollToCentre(IntPoint centre, int clientWidth, int clientHeight, float zoom);

}  // namespace kovis
