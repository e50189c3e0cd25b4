#pragma once
// How values are shown across the viewer, kept in the settings ("Values" group):
//   ShowStored    true: the value pane shows stored values instead of physical ones
//   NoDataColour  "R,G,B": the colour of no-data pixels in new pictures
#include "core/values/NoDataPaint.h"

namespace kovis::gui {

bool ShowStoredValues();
void SetShowStoredValues(bool stored);

// The setting's colour, or the default when it is absent or not three numbers 0-255.
values::NoDataColour NoDataColourSetting();

}  // namespace kovis::gui
