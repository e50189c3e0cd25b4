#pragma once

namespace kovis::gui {

// Switches HDF5 decoding to the decoder process with the user's settings (group "Decoder":
// "MemoryLimitMB", the address-space cap, default a quarter of the machine's memory;
// "WatchdogSeconds", default 30; "InProcess", default false; "AllowedExternalFolders", folders
// besides each file's own that external data may be read from, default none; "PluginFolders",
// folders of HDF5 filter plugins searched before the system's, default none; "S3Region",
// "S3AccessKeyId", "S3SecretAccessKey", "S3Endpoint" for s3:// files, default the AWS environment
// variables) and shows the progress dialog with its cancel button whenever a read or walk waits
// longer than half a second.
void SetUpDecoding();

}  // namespace kovis::gui
