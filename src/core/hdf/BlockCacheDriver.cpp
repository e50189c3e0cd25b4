#include "core/hdf/BlockCacheDriver.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "core/hdf/HdfCall.h"

namespace kovis::hdf::detail {
namespace {

// What the file-access list carries: the inner driver, the cache's shape and the inner driver's
// own settings (the S3 driver's are the largest, well under this).
constexpr std::size_t kMaxInnerSettingsBytes = 1024;

struct CacheSettings {
    const BlockCacheInner* inner = nullptr;
    BlockCacheShape shape{};
    alignas(8) unsigned char innerSettings[kMaxInnerSettingsBytes]{};
};

struct CachedFile {
    H5FD_t base;  // first: HDF5 sees this part
    H5FD_t* inner = nullptr;
    const BlockCacheInner* kind = nullptr;
    BlockCacheShape shape{};
    std::string name;
    haddr_t eoa = 0;
    haddr_t eof = 0;
    struct Block {
        std::vector<unsigned char> bytes;
        std::list<haddr_t>::iterator place;  // in `recent`
    };
    std::map<haddr_t, Block> blocks;   // by block index
    std::list<haddr_t> recent;         // block indices, most recently used first
    std::vector<unsigned char> spare;  // the last block let go, for the next one
};

hid_t g_driver = H5I_INVALID_HID;

herr_t Fail(const char* what) {
    H5Epush2(H5E_DEFAULT, __FILE__, "kovis block cache", __LINE__, H5E_ERR_CLS, H5E_VFL, H5E_READERROR, "%s", what);
    return -1;
}

herr_t InnerRead(CachedFile& file, H5FD_mem_t type, hid_t dxpl, haddr_t address, std::size_t size, void* buffer) {
    const herr_t status = H5FDread(file.inner, type, dxpl, address, size, buffer);
    if (status >= 0 && file.kind->countRead) file.kind->countRead(size);
    return status;
}

// Marks the cached blocks of [first, last] as just used, so fetching the others cannot let them go.
void Touch(CachedFile& file, haddr_t first, haddr_t last) {
    for (haddr_t index = first; index <= last; ++index) {
        auto found = file.blocks.find(index);
        if (found != file.blocks.end()) file.recent.splice(file.recent.begin(), file.recent, found->second.place);
    }
}

void Remember(CachedFile& file, haddr_t index, const unsigned char* bytes, std::size_t size) {
    auto known = file.blocks.find(index);
    if (known != file.blocks.end()) {  // fetched again within a run of missing blocks
        known->second.bytes.assign(bytes, bytes + size);
        file.recent.splice(file.recent.begin(), file.recent, known->second.place);
        return;
    }
    // Let the least recently used blocks go first (a read needs at most two blocks, the cache
    // holds many more, so never one that the read in progress uses).
    while (!file.recent.empty() && (file.blocks.size() + 1) * file.shape.blockBytes > file.shape.cacheBytes) {
        auto evicted = file.blocks.find(file.recent.back());
        if (evicted != file.blocks.end()) {
            file.spare = std::move(evicted->second.bytes);
            file.blocks.erase(evicted);
        }
        file.recent.pop_back();
    }
    std::vector<unsigned char> block = std::move(file.spare);
    file.spare.clear();
    block.assign(bytes, bytes + size);
    file.recent.push_front(index);
    file.blocks[index] = CachedFile::Block{std::move(block), file.recent.begin()};
}

// Fetches blocks [first, last] that are missing, the run from the first missing one to the last
// missing one in one read.
herr_t Fetch(CachedFile& file, H5FD_mem_t type, hid_t dxpl, haddr_t first, haddr_t last) {
    while (first <= last && file.blocks.count(first)) ++first;
    while (last > first && file.blocks.count(last)) --last;
    if (first > last) return 0;
    const std::size_t blockBytes = file.shape.blockBytes;
    const haddr_t begin = first * blockBytes;
    const haddr_t end = std::min<haddr_t>((last + 1) * blockBytes, file.eof);
    if (begin >= end) return Fail("read beyond the end of the file");
    std::vector<unsigned char> bytes(static_cast<std::size_t>(end - begin));
    if (InnerRead(file, type, dxpl, begin, bytes.size(), bytes.data()) < 0) return -1;
    for (haddr_t index = first; index <= last; ++index) {
        const std::size_t from = static_cast<std::size_t>((index - first) * blockBytes);
        const std::size_t to = std::min(bytes.size(), from + blockBytes);
        Remember(file, index, bytes.data() + from, to - from);
    }
    return 0;
}

herr_t Read(H5FD_t* base, H5FD_mem_t type, hid_t dxpl, haddr_t address, std::size_t size, void* buffer) {
    auto& file = *reinterpret_cast<CachedFile*>(base);
    if (size == 0) return 0;
    // Past the end of the file the bytes read as zeros, as HDF5's own POSIX driver gives them (the
    // library probes for a signature at offsets a short file does not reach).
    if (address >= file.eof) {
        std::memset(buffer, 0, size);
        return 0;
    }
    if (size > file.eof - address) {
        const std::size_t inside = static_cast<std::size_t>(file.eof - address);
        std::memset(static_cast<unsigned char*>(buffer) + inside, 0, size - inside);
        size = inside;
    }
    // Chunks and runs of contiguous data are read as they are: a block around them would only
    // bring bytes of their neighbours, which a read of a small region never needs.
    if (size >= file.shape.blockBytes || (type == H5FD_MEM_DRAW && size >= file.shape.directDataBytes))
        return InnerRead(file, type, dxpl, address, size, buffer);
    try {
        const std::size_t blockBytes = file.shape.blockBytes;
        const haddr_t first = address / blockBytes, last = (address + size - 1) / blockBytes;
        Touch(file, first, last);
        if (Fetch(file, type, dxpl, first, last) < 0) return -1;
        auto* out = static_cast<unsigned char*>(buffer);
        for (haddr_t index = first; index <= last; ++index) {
            const std::vector<unsigned char>& block = file.blocks.at(index).bytes;
            const haddr_t blockStart = index * blockBytes;
            const haddr_t from = std::max(address, blockStart);
            const haddr_t to = std::min<haddr_t>(address + size, blockStart + block.size());
            if (to <= from) return Fail("short block from the file");
            std::memcpy(out + (from - address), block.data() + (from - blockStart), static_cast<std::size_t>(to - from));
        }
        return 0;
    } catch (const std::bad_alloc&) {
        return Fail("out of memory for the block cache");
    } catch (const std::out_of_range&) {
        return Fail("block missing from the cache");
    }
}

const CacheSettings& LocalSettings();

H5FD_t* Open(const char* name, unsigned flags, hid_t fapl, haddr_t maxaddr) {
    if (flags != H5F_ACC_RDONLY) return nullptr;
    const auto* settings = static_cast<const CacheSettings*>(H5Pget_driver_info(fapl));
    // Files HDF5 opens on its own (the sources of a virtual dataset) come with the driver but
    // without its settings: they are local files of the one that names them.
    const CacheSettings& use = settings && settings->inner ? *settings : LocalSettings();
    H5FD_t* inner = use.inner->open(name, flags, maxaddr, use.innerSettings);
    if (!inner) return nullptr;
    auto* file = new (std::nothrow) CachedFile;
    if (!file) {
        H5FDclose(inner);
        return nullptr;
    }
    file->inner = inner;
    file->kind = use.inner;
    file->shape = use.shape;
    file->name = name;
    file->eof = H5FDget_eof(inner, H5FD_MEM_DEFAULT);
    // Every read of ours lies inside the file: let the inner driver accept all of it.
    H5FDset_eoa(inner, H5FD_MEM_DEFAULT, file->eof);
    return &file->base;
}

herr_t Close(H5FD_t* base) {
    auto* file = reinterpret_cast<CachedFile*>(base);
    // A file is often closed because opening it failed: keep the reasons on the error stack, which
    // the library call below would clear.
    const hid_t reasons = H5Eget_current_stack();
    const herr_t status = H5FDclose(file->inner);
    if (reasons >= 0) H5Eset_current_stack(reasons);
    delete file;
    return status;
}

int Compare(const H5FD_t* a, const H5FD_t* b) {
    const auto& x = *reinterpret_cast<const CachedFile*>(a);
    const auto& y = *reinterpret_cast<const CachedFile*>(b);
    if (x.kind != y.kind) return x.kind < y.kind ? -1 : 1;
    if (!x.kind->compareByName) return H5FDcmp(x.inner, y.inner);  // a local file is its device and inode
    return x.name < y.name ? -1 : x.name > y.name ? 1 : 0;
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

herr_t Write(H5FD_t*, H5FD_mem_t, hid_t, haddr_t, std::size_t, const void*) { return Fail("files are read-only here"); }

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

// The POSIX driver's access list, made once: no library call may follow a failed open, since each
// clears the error stack that says why the file could not be opened ("No such file or directory").
hid_t LocalAccess() {
    static hid_t access = H5I_INVALID_HID;
    if (access >= 0 && H5Iis_valid(access) > 0) return access;
    access = H5Pcreate(H5P_FILE_ACCESS);
    if (access >= 0 && H5Pset_fapl_sec2(access) < 0) {
        H5Pclose(access);
        access = H5I_INVALID_HID;
    }
    return access;
}

H5FD_t* OpenLocal(const char* name, unsigned flags, haddr_t maxaddr, const void*) {
    const hid_t access = LocalAccess();
    return access >= 0 ? H5FDopen(name, flags, access, maxaddr) : nullptr;
}

// A system call costs a few microseconds here; copying 32 KiB from the page cache about one.
const BlockCacheInner kLocal{OpenLocal, nullptr, false};
constexpr BlockCacheShape kLocalShape{std::size_t{32} << 10, std::size_t{4} << 20, std::size_t{16} << 10};

const CacheSettings& LocalSettings() {
    static const CacheSettings settings = [] {
        CacheSettings s;
        s.inner = &kLocal;
        s.shape = kLocalShape;
        return s;
    }();
    return settings;
}

}  // namespace

void UseBlockCache(hid_t fileAccess, const BlockCacheInner& inner, const BlockCacheShape& shape,
                   const void* innerSettings, std::size_t innerSettingsBytes) {
    if (innerSettingsBytes > kMaxInnerSettingsBytes) Check(-1, "cannot set up the block cache");
    CacheSettings settings;
    settings.inner = &inner;
    settings.shape = shape;
    if (innerSettingsBytes) std::memcpy(settings.innerSettings, innerSettings, innerSettingsBytes);
    const hid_t driver = CacheDriver();
    if (driver < 0) Check(-1, "cannot set up the block cache");
    CheckStatus(H5Pset_driver(fileAccess, driver, &settings), "cannot set up the block cache");
    std::memset(settings.innerSettings, 0, sizeof settings.innerSettings);  // remote keys stay in the list only
}

void UseLocalBlockCache(hid_t fileAccess) { UseBlockCache(fileAccess, kLocal, kLocalShape, nullptr, 0); }

}  // namespace kovis::hdf::detail
