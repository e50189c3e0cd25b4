#include "core/hdf/RemoteFiles.h"

#include <hdf5.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <list>
#include <map>
#include <new>
#include <vector>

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
// ---- The block cache: a driver of our own in front of ROS3 ----
//
// HDF5 reads a file's metadata a few dozen bytes at a time, and ROS3 sends each read as its own
// HTTP request. This driver answers small reads from blocks of kBlockBytes fetched whole (one
// request for a run of missing blocks) and keeps the latest kCacheBytes of them; reads of a block
// or more, and raw data from kDirectDataBytes on, go to the server as they are.

constexpr std::size_t kBlockBytes = std::size_t{256} << 10;
constexpr std::size_t kCacheBytes = std::size_t{64} << 20;
// Raw data reads from this size on skip the blocks (smaller ones are one-value datasets, read
// during a walk beside the metadata they sit with).
constexpr std::size_t kDirectDataBytes = std::size_t{16} << 10;

struct CacheSettings {
    H5FD_ros3_fapl_t ros3;
};

struct CachedFile {
    H5FD_t base;  // first: HDF5 sees this part
    H5FD_t* server = nullptr;
    std::string url;
    haddr_t eoa = 0;
    haddr_t eof = 0;
    std::map<haddr_t, std::vector<unsigned char>> blocks;  // by block index
    std::list<haddr_t> recent;                              // block indices, most recent first
};

hid_t g_driver = H5I_INVALID_HID;

herr_t Fail(const char* what) {
    H5Epush2(H5E_DEFAULT, __FILE__, "kovis block cache", __LINE__, H5E_ERR_CLS, H5E_VFL, H5E_READERROR, "%s", what);
    return -1;
}

// Reads straight from the server; counts the request.
herr_t ServerRead(CachedFile& file, H5FD_mem_t type, hid_t dxpl, haddr_t address, std::size_t size, void* buffer) {
    herr_t status = H5FDread(file.server, type, dxpl, address, size, buffer);
    if (status >= 0) {
        ++g_requests;
        g_bytes += size;
        if (auto progress = g_progress.load()) progress();
    }
    return status;
}

void Remember(CachedFile& file, haddr_t index, std::vector<unsigned char> bytes) {
    file.recent.remove(index);
    file.recent.push_front(index);
    file.blocks[index] = std::move(bytes);
    while (file.blocks.size() * kBlockBytes > kCacheBytes && !file.recent.empty()) {
        file.blocks.erase(file.recent.back());
        file.recent.pop_back();
    }
}

// Fetches blocks [first, last] that are missing, the run from the first missing one to the last
// missing one in one request.
herr_t Fetch(CachedFile& file, H5FD_mem_t type, hid_t dxpl, haddr_t first, haddr_t last) {
    while (first <= last && file.blocks.count(first)) ++first;
    while (last > first && file.blocks.count(last)) --last;
    if (first > last) return 0;
    const haddr_t begin = first * kBlockBytes;
    const haddr_t end = std::min<haddr_t>((last + 1) * kBlockBytes, file.eof);
    if (begin >= end) return Fail("read beyond the end of the remote file");
    std::vector<unsigned char> bytes(static_cast<std::size_t>(end - begin));
    if (ServerRead(file, type, dxpl, begin, bytes.size(), bytes.data()) < 0) return -1;
    for (haddr_t index = first; index <= last; ++index) {
        const std::size_t from = static_cast<std::size_t>((index - first) * kBlockBytes);
        const std::size_t to = std::min(bytes.size(), from + kBlockBytes);
        Remember(file, index, std::vector<unsigned char>(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                                                         bytes.begin() + static_cast<std::ptrdiff_t>(to)));
    }
    return 0;
}

herr_t Read(H5FD_t* base, H5FD_mem_t type, hid_t dxpl, haddr_t address, std::size_t size, void* buffer) {
    auto& file = *reinterpret_cast<CachedFile*>(base);
    if (size == 0) return 0;
    if (address > file.eof || size > file.eof - address) return Fail("read beyond the end of the remote file");
    // Chunks and runs of contiguous data are fetched as they are: a block around them would only
    // bring bytes of their neighbours, which a read of a small region never needs.
    if (size >= kBlockBytes || (type == H5FD_MEM_DRAW && size >= kDirectDataBytes))
        return ServerRead(file, type, dxpl, address, size, buffer);
    try {
        const haddr_t first = address / kBlockBytes, last = (address + size - 1) / kBlockBytes;
        if (Fetch(file, type, dxpl, first, last) < 0) return -1;
        auto* out = static_cast<unsigned char*>(buffer);
        for (haddr_t index = first; index <= last; ++index) {
            const std::vector<unsigned char>& block = file.blocks.at(index);
            const haddr_t blockStart = index * kBlockBytes;
            const haddr_t from = std::max(address, blockStart);
            const haddr_t to = std::min<haddr_t>(address + size, blockStart + block.size());
            if (to <= from) return Fail("short block from the remote file");
            std::memcpy(out + (from - address), block.data() + (from - blockStart), static_cast<std::size_t>(to - from));
        }
        return 0;
    } catch (const std::bad_alloc&) {
        return Fail("out of memory for the block cache");
    } catch (const std::out_of_range&) {
        return Fail("block missing from the cache");
    }
}

H5FD_t* Open(const char* name, unsigned flags, hid_t fapl, haddr_t maxaddr) {
    if (flags != H5F_ACC_RDONLY) return nullptr;
    const auto* settings = static_cast<const CacheSettings*>(H5Pget_driver_info(fapl));
    if (!settings) return nullptr;
    hid_t serverAccess = H5Pcreate(H5P_FILE_ACCESS);
    if (serverAccess < 0) return nullptr;
    H5FD_ros3_fapl_t ros3 = settings->ros3;
    H5FD_t* server = H5Pset_fapl_ros3(serverAccess, &ros3) >= 0 ? H5FDopen(name, flags, serverAccess, maxaddr) : nullptr;
    H5Pclose(serverAccess);
    if (!server) return nullptr;
    ++g_requests;  // ROS3 asks for the size first
    if (auto progress = g_progress.load()) progress();
    auto* file = new (std::nothrow) CachedFile;
    if (!file) {
        H5FDclose(server);
        return nullptr;
    }
    file->server = server;
    file->url = name;
    file->eof = H5FDget_eof(server, H5FD_MEM_DEFAULT);
    // Every read of ours lies inside the file: let the server driver accept all of it.
    H5FDset_eoa(server, H5FD_MEM_DEFAULT, file->eof);
    return &file->base;
}

herr_t Close(H5FD_t* base) {
    auto* file = reinterpret_cast<CachedFile*>(base);
    herr_t status = H5FDclose(file->server);
    delete file;
    return status;
}

int Compare(const H5FD_t* a, const H5FD_t* b) {
    const auto& x = *reinterpret_cast<const CachedFile*>(a);
    const auto& y = *reinterpret_cast<const CachedFile*>(b);
    return x.url < y.url ? -1 : x.url > y.url ? 1 : 0;
}

herr_t Query(const H5FD_t*, unsigned long* flags) {
    if (flags) *flags = H5FD_FEAT_DATA_SIEVE;  // contiguous data in sieve-buffer pieces, not element runs
    return 0;
}

haddr_t GetEoa(const H5FD_t* base, H5FD_mem_t) { return reinterpret_cast<const CachedFile*>(base)->eoa; }
herr_t SetEoa(H5FD_t* base, H5FD_mem_t, haddr_t address) {
    reinterpret_cast<CachedFile*>(base)->eoa = address;
    return 0;
}
haddr_t GetEof(const H5FD_t* base, H5FD_mem_t) { return reinterpret_cast<const CachedFile*>(base)->eof; }

herr_t Write(H5FD_t*, H5FD_mem_t, hid_t, haddr_t, std::size_t, const void*) { return Fail("remote files are read-only"); }

H5FD_class_t CacheClass() {
    H5FD_class_t c{};
    c.name = "kovis_block_cache";
    c.maxaddr = static_cast<haddr_t>((std::uint64_t{1} << 62) - 1);
    c.fc_degree = H5F_CLOSE_WEAK;
    c.fapl_size = sizeof(CacheSettings);
    c.open = Open;
    c.close = Close;
    c.cmp = Compare;
    c.query = Query;
    c.get_eoa = GetEoa;
    c.set_eoa = SetEoa;
    c.get_eof = GetEof;
    c.read = Read;
    c.write = Write;
    for (H5FD_mem_t& m : c.fl_map) m = H5FD_MEM_SUPER;  // one free list: nothing is ever allocated
    return c;
}

hid_t CacheDriver() {
    if (g_driver >= 0 && H5Iis_valid(g_driver) > 0) return g_driver;
    static const H5FD_class_t kClass = CacheClass();
    g_driver = H5FDregister(&kClass);
    return g_driver;
}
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
    CacheSettings settings{};
    settings.ros3.version = H5FD_CURR_ROS3_FAPL_T_VERSION;
    // ROS3 signs requests only when it has a key; public buckets and web servers take them as they are.
    settings.ros3.authenticate = !s3.accessKeyId.empty() && !s3.secretAccessKey.empty();
    if (settings.ros3.authenticate) {
        Copy(settings.ros3.aws_region, H5FD_ROS3_MAX_REGION_LEN, s3.region.empty() ? "us-east-1" : s3.region);
        Copy(settings.ros3.secret_id, H5FD_ROS3_MAX_SECRET_ID_LEN, s3.accessKeyId);
        Copy(settings.ros3.secret_key, H5FD_ROS3_MAX_SECRET_KEY_LEN, s3.secretAccessKey);
    }
    hid_t driver = CacheDriver();
    if (driver < 0) Check(-1, "cannot set up the remote driver");
    CheckStatus(H5Pset_driver(fileAccess, driver, &settings), "cannot set up the remote driver");
    std::memset(&settings, 0, sizeof settings);  // the key stays in the list only
#endif
}

std::string RemoteUrlFor(const std::string& path) { return RemoteUrl(path, EffectiveS3()); }

}  // namespace detail
}  // namespace kovis::hdf
