#include "core/hdf/RemoteFiles.h"

#include <hdf5.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/hdf/BlockCacheDriver.h"
#include "core/hdf/Decoding.h"
#include "core/hdf/FileAccess.h"
#include "core/hdf/HdfCall.h"

namespace kovis::hdf {

namespace {

std::atomic<std::uint64_t> g_requests{0}, g_bytes{0};
std::atomic<void (*)()> g_progress{nullptr};

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The settings' values where set, the environment's otherwise.
S3Settings EffectiveS3() {
    S3Settings s3 = CurrentDecoderSettings().s3;
    if (s3.region.empty()) s3.region = Environment("AWS_REGION");
    if (s3.region.empty()) s3.region = Environment("AWS_DEFAULT_REGION");
    if (s3.accessKeyId.empty()) s3.accessKeyId = Environment("AWS_ACCESS_KEY_ID");
    if (s3.secretAccessKey.empty()) s3.secretAccessKey = Environment("AWS_SECRET_ACCESS_KEY");
    if (s3.endpoint.empty()) s3.endpoint = Environment("AWS_ENDPOINT_URL_S3");
    if (s3.endpoint.empty()) s3.endpoint = Environment("AWS_ENDPOINT_URL");
    return s3;
}

[[maybe_unused]] void Copy(char* target, std::size_t capacity, const std::string& text) {
    std::size_t n = std::min(text.size(), capacity);
    std::memcpy(target, text.data(), n);
    target[n] = '\0';
}

#ifdef H5_HAVE_ROS3_VFD
// ROS3 sends each read as its own HTTP request: the block cache in front of it answers small reads
// from blocks of 256 KiB fetched whole (one request for a run of missing blocks) and keeps the
// latest 64 MiB of them; raw data reads from 16 KiB on go to the server as they are.
constexpr detail::BlockCacheShape kRemoteShape{std::size_t{256} << 10, std::size_t{64} << 20, std::size_t{16} << 10};

void CountRequest(std::size_t bytes) {
    ++g_requests;
    g_bytes += bytes;
    if (auto progress = g_progress.load()) progress();
}

H5FD_t* OpenServer(const char* name, unsigned flags, haddr_t maxaddr, const void* innerSettings) {
    hid_t serverAccess = H5Pcreate(H5P_FILE_ACCESS);
    if (serverAccess < 0) return nullptr;
    H5FD_ros3_fapl_t ros3;
    std::memcpy(&ros3, innerSettings, sizeof ros3);
    H5FD_t* server = H5Pset_fapl_ros3(serverAccess, &ros3) >= 0 ? H5FDopen(name, flags, serverAccess, maxaddr) : nullptr;
    std::memset(&ros3, 0, sizeof ros3);
    H5Pclose(serverAccess);
    if (server) CountRequest(0);  // ROS3 asks for the size first
    return server;
}

const detail::BlockCacheInner kServer{OpenServer, CountRequest, true};
#endif  // H5_HAVE_ROS3_VFD

}  // namespace

bool IsRemotePath(const std::string& path) {
    return StartsWith(path, "http://") || StartsWith(path, "https://") || StartsWith(path, "s3://");
}

std::string RemoteUrl(const std::string& path, const S3Settings& settings) {
    if (!StartsWith(path, "s3://")) return path;
    const std::string rest = path.substr(5);
    const std::size_t slash = rest.find('/');
    const std::string bucket = rest.substr(0, slash);
    const std::string key = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
    if (!settings.endpoint.empty()) {
        std::string endpoint = settings.endpoint;
        while (!endpoint.empty() && endpoint.back() == '/') endpoint.pop_back();
        return endpoint + "/" + bucket + "/" + key;
    }
    const std::string region = settings.region.empty() ? "us-east-1" : settings.region;
    return "https://" + bucket + ".s3." + region + ".amazonaws.com/" + key;
}

RemoteStatistics CurrentRemoteStatistics() { return {g_requests.load(), g_bytes.load()}; }

void SetRemoteProgress(void (*progress)()) { g_progress = progress; }

namespace detail {

void UseRemoteDriver(hid_t fileAccess, const std::string& path) {
    (void)path;
#ifndef H5_HAVE_ROS3_VFD
    (void)fileAccess;
    throw HdfError("this HDF5 library was built without its remote (ROS3) driver");
#else
    const S3Settings s3 = EffectiveS3();
    H5FD_ros3_fapl_t ros3{};
    ros3.version = H5FD_CURR_ROS3_FAPL_T_VERSION;
    // ROS3 signs requests only when it has a key; public buckets and web servers take them as they are.
    ros3.authenticate = !s3.accessKeyId.empty() && !s3.secretAccessKey.empty();
    if (ros3.authenticate) {
        Copy(ros3.aws_region, H5FD_ROS3_MAX_REGION_LEN, s3.region.empty() ? "us-east-1" : s3.region);
        Copy(ros3.secret_id, H5FD_ROS3_MAX_SECRET_ID_LEN, s3.accessKeyId);
        Copy(ros3.secret_key, H5FD_ROS3_MAX_SECRET_KEY_LEN, s3.secretAccessKey);
    }
    try {
        UseBlockCache(fileAccess, kServer, kRemoteShape, &ros3, sizeof ros3);
    } catch (...) {
        std::memset(&ros3, 0, sizeof ros3);
        throw;
    }
    std::memset(&ros3, 0, sizeof ros3);  // the key stays in the list only
#endif
}

std::string RemoteUrlFor(const std::string& path) { return RemoteUrl(path, EffectiveS3()); }

}  // namespace detail
}  // namespace kovis::hdf
