#pragma once
// Files on a web server or in an object store, read without a download: "http://", "https://" and
// "s3://bucket/key" paths open through HDF5's read-only S3 driver (ROS3), which reads any server
// that answers byte ranges. Small reads go through a cache of larger blocks, so walking a file's
// groups costs a few requests instead of one per object header.
#include <cstdint>
#include <string>

namespace kovis::hdf {

// True for the paths that name a remote file.
bool IsRemotePath(const std::string& path);

// Where S3 requests go and who makes them. Empty fields take the usual AWS environment variables
// (AWS_REGION or AWS_DEFAULT_REGION, AWS_ACCESS_KEY_ID, AWS_SECRET_ACCESS_KEY, and
// AWS_ENDPOINT_URL for a server other than Amazon's); without a key, requests are anonymous.
struct S3Settings {
    std::string region;
    std::string accessKeyId;
    std::string secretAccessKey;
    std::string endpoint;  // "https://s3.example.org": path-style addresses under it
};

// The HTTP(S) address an s3:// path is read from (virtual-host style on Amazon, path style under
// an endpoint); other paths unchanged.
std::string RemoteUrl(const std::string& path, const S3Settings& settings);

// Requests this process has sent for remote files, and the body bytes they brought.
struct RemoteStatistics {
    std::uint64_t requests = 0;
    std::uint64_t bytes = 0;
};
RemoteStatistics CurrentRemoteStatistics();

// Called after every completed request (the decoder tells its client, whose watchdog counts each
// as progress). Runs on the thread that reads.
void SetRemoteProgress(void (*progress)());

}  // namespace kovis::hdf
