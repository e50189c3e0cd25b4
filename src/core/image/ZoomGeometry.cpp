/*
 * Converts between window, scroll and picture coordinates at a given zoom, and picks the zoom
 * steps. Window point plus scroll gives a position in the zoomed picture, and dividing by the zoom
 * gives the picture point. The functions keep no state, and the scroll positions they return can
 * be negative or too large until the caller clamps them.
 */
#include "core/image/ZoomGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kovis {
namespace {

// Clamping comes before the cast because converting an out-of-range double to int is undefined.
int Trunc(double v) { return static_cast<int>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0)); }

}  // namespace

// The limit sits between steps: 32 still doubles to 64, while 64 stays.
float ZoomIn(float zoom) { return zoom > 32.0f ? zoom : zoom * 2.0f; }
// Likewise 1/8 still halves to 1/16, which then stays.
float ZoomOut(float zoom) { return zoom < 0.1f ? zoom : zoom / 2.0f; }

std::string ZoomText(float zoom) {
    char text[32];
    // Adding 0.5 before truncation rounds to the nearest whole number; a zoom of 0.25 gives "1/4".
    if (zoom >= 0.9f) std::snprintf(text, sizeof text, "Zoom= x%d", Trunc(zoom + 0.5));
    else std::snprintf(text, sizeof text, "Zoom= 1/%d", Trunc(1.0 / zoom + 0.5));
    return text;
}

IntPoint PicturePosition(IntPoint scroll, IntPoint windowPoint, float zoom) {
    return {Trunc(static_cast<float>(scroll.x + windowPoint.x) / zoom),
            Trunc(static_cast<float>(scroll.y + windowPoint.y) / zoom)};
}

IntPoint PictureCentre(IntPoint scroll, int clientWidth, int clientHeight, float zoom) {
    return {Trunc((scroll.x + clientWidth / 2.0) / zoom), Trunc((scroll.y + clientHeight / 2.0) / zoom)};
}

IntPoint ScrollRange(int pictureWidth, int pictureHeight, float zoom) {
    return {Trunc(static_cast<double>(pictureWidth) * zoom) + 1, Trunc(static_cast<double>(pictureHeight) * zoom) + 1};
}

IntPoint ScrollToCentre(IntPoint centre, int clientWidth, int clientHeight, float zoom) {
    // Undoes PictureCentre up to rounding. Centre 50 at zoom 1 in a client area 200 wide gives
    // -50.
    return {Trunc(centre.x * static_cast<double>(zoom) - clientWidth / 2.0),
            Trunc(centre.y * static_cast<double>(zoom) - clientHeight / 2.0)};
}

}  // namespace kovis

namespace kovis {

float FitZoom(int width, int height, int clientWidth, int clientHeight) {
    if (width <= 0 || height <= 0) return 1.0f;
    // Halving from the top finds the largest fit first: 1000 x 500 in 800 x 600 stops at 0.5.
    float zoom = kMaxZoom;
    while (zoom > kMinZoom && (static_cast<double>(width) * zoom > clientWidth ||
                               static_cast<double>(height) * zoom > clientHeight))
        zoom /= 2.0f;
    return zoom;
}

IntPoint ScrollKeepingPoint(IntPoint scroll, IntPoint anchor, float from, float to) {
    // Scroll 100 and anchor 50, going from zoom 1 to 2, give 150 * 2 - 50 = 250.
    const double scale = static_cast<double>(to) / from;
    return {Trunc((scroll.x + anchor.x) * scale - anchor.x), Trunc((scroll.y + anchor.y) * scale - anchor.y)};
}

}  // namespace kovis
