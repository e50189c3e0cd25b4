#pragma once
// Inside the HDF5 layer only (src/core/hdf/*.cpp): checked calls, the version differences of the
// HDF5 API, and the guard objects. Never include this from a header outside src/core/hdf.
#include <hdf5.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "core/hdf/HdfError.h"
#include "core/types/ElementType.h"

#ifndef H5_VERSION_GE
#error "HDF5 1.10 or later is needed (H5_VERSION_GE)"
#endif

namespace kovis::hdf::detail {

// The current HDF5 error stack as text (empty when there is none).
std::string CurrentErrorStack();

// Throws HdfError (not yet located) with the current error stack when `status` is negative,
// and clears the stack so the next failure reports only its own frames.
hid_t Check(hid_t status, const char* what);
herr_t CheckStatus(herr_t status, const char* what);

// What the object-info call tells about one object: its kind and its identity in the file.
struct ObjectInfo {
    H5O_type_t type = H5O_TYPE_UNKNOWN;
    unsigned long fileNumber = 0;
    std::uint64_t address = 0;
};

// H5Oget_info_by_name in the form the installed library has: 1.10 reports the object's address,
// 1.12 and later a token. The native file format keeps the address in the token's first bytes.
inline herr_t GetObjectInfo(hid_t location, const char* name, ObjectInfo& out) {
#if H5_VERSION_GE(1, 12, 0)
    H5O_info2_t info;
    herr_t status = H5Oget_info_by_name3(location, name, &info, H5O_INFO_BASIC, H5P_DEFAULT);
    if (status < 0) return status;
    haddr_t address = 0;
    static_assert(sizeof address <= sizeof info.token.__data, "a token holds an address");
    std::memcpy(&address, info.token.__data, sizeof address);
    out.address = static_cast<std::uint64_t>(address);
#else
    H5O_info_t info;
    herr_t status = H5Oget_info_by_name2(location, name, &info, H5O_INFO_BASIC, H5P_DEFAULT);
    if (status < 0) return status;
    out.address = static_cast<std::uint64_t>(info.addr);
#endif
    out.type = info.type;
    out.fileNumber = info.fileno;
    return status;
}

// Frees the memory HDF5 allocated for a variable-length read when it goes out of scope, also
// when the caller throws between the read and its end. Arm it right before the read.
class VlenReclaimGuard {
public:
    // `transfer`: the transfer list of the read, when it names its own allocator.
    VlenReclaimGuard(hid_t memType, hid_t memSpace, void* buffer, hid_t transfer = H5P_DEFAULT)
        : m_type(memType), m_space(memSpace), m_buffer(buffer), m_transfer(transfer) {}
    VlenReclaimGuard(const VlenReclaimGuard&) = delete;
    VlenReclaimGuard& operator=(const VlenReclaimGuard&) = delete;
    ~VlenReclaimGuard() {
        // Non-throwing: a failed reclaim can only leak.
#if H5_VERSION_GE(1, 12, 0)
        H5Treclaim(m_type, m_space, m_transfer, m_buffer);
#else
        H5Dvlen_reclaim(m_type, m_space, m_transfer, m_buffer);
#endif
    }

private:
    hid_t m_type, m_space;
    void* m_buffer;
    hid_t m_transfer;
};

// The name a filter is shown with: the common name of a registered number, else the one the file
// stores with it.
std::string FilterName(int id, const char* stored);

// Throws HdfError naming the first filter of `dataset` whose plugin HDF5 cannot load, with
// `readStack` (the stack of the read that failed); returns when every filter is available.
void ThrowIfFilterMissing(hid_t dataset, const std::string& readStack);

// The class, size, sign and string form of an HDF5 datatype, as the layers above describe types.
TypeTraits ReadTraits(hid_t type);

}  // namespace kovis::hdf::detail
