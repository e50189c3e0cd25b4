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

namespace kovis {

inline constexpr float kMinZoom = 1.0f / 16.0f;
inline constexpr float kMaxZoom = 64.0f;

// The largest zoom step (1/16 .. 64) at which a picture of width x height fits a client area of
// clientWidth x clientHeight; 1/16 when even that does not fit, 1 for an empty picture.
float FitZoom(int width, int height, int clientWidth, int clientHeight);
// The scroll position (before clamping) that keeps the picture point under window point `anchor`
// under it when the zoom changes from `from` to `to`.
IntPoint ScrollKeepingPoint(IntPoint scroll, IntPoint anchor, float from, float to);

}  // namespace kovis
