#pragma once

namespace kovis::gui {

// Switches HDF5 decoding to the decoder process with the user's settings (group "Decoder":
// "MemoryLimitMB", the address-space cap, default a quarter of the machine's memory;
// "WatchdogSeconds", default 30; "InProcess", default false; "AllowedExternalFolders", folders
// besides each file's own that external data may be read from, default none) and shows the progress dialog with
// its cancel button whenever a read or walk waits longer than half a second.
void SetUpDecoding();

}  // namespace kovis::gui
