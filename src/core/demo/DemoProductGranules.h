#pragma once
// The imager product granules of the demo folder: one "KWQ L1B data" (radiance, solar zenith,
// latitude and longitude grids of a tilted swath) and one "KWQ L1B+ data" (16-bit bands on a
// Mercator frame), both of the same scene (DemoScene.h), 1000 x 800 pixels.
#include <string>

namespace kovis::demo {

inline constexpr int kGranuleWidth = 1000;
inline constexpr int kGranuleHeight = 800;

class DemoScene;

void WriteDemoL1BGranule(const std::string& path, const DemoScene& scene);
void WriteDemoL1BPlusGranule(const std::string& path, const DemoScene& scene);

// The scene both granules show.
DemoScene MakeDemoScene();

}  // namespace kovis::demo
