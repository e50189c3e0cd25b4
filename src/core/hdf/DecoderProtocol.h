#pragma once
// The compact binary protocol between a process that shows HDF5 files and its decoder process
// (kovis-decoder). One stream socket; every message is a frame: a 4-byte length, then that many
// bytes. A request starts with its Request code, a reply with its Reply code; numbers are in the
// machine's own byte order (both ends run on the same machine). A region read is answered by
// Slice frames before its reply: the decoder reads the region piece by piece into a small shared
// memory window (its descriptor goes beside the first Slice that uses it, SCM_RIGHTS) and the
// client copies each piece to its place and acknowledges it with an empty frame, while the decoder
// reads the next piece into the window's other half.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/hdf/HdfFile.h"
#include "core/hdf/ObjectDetails.h"

namespace kovis::hdf::protocol {

enum class Request : std::uint8_t {
    Open = 1,         // path -> file id
    Close,            // file id -> nothing
    ListGroup,        // file id, group path, look ahead (0/1), longest text -> members, then for
                      // each dataset member (when looking ahead) its Inspect and, for a
                      // one-element list, its ReadOneValue answer
    Inspect,          // file id, dataset path -> DatasetInfo
    ReadRegion,       // file id, dataset path, hyperslab, memory type, chunk decoding, buffer bytes
                      // -> Slice frames, then the read route
    ReadStrings,      // file id, dataset path, hyperslab -> texts
    ReadOneValue,     // file id, dataset path, longest text -> OneValue
    Identity,         // file id, path -> file number, address
    Walk,             // file id, "/", values wanted, longest text -> the walked tree, statistics
    ReadAttributes,   // file id, object path -> attributes
    Describe,         // file id, object path -> ObjectDetails
};

enum class Reply : std::uint8_t {
    Ok = 1,            // the result follows
    Failed,            // description, file, object, error stack: an ordinary HDF5 failure
    OutOfMemory,       // the same: the memory cap (or the machine) refused an allocation
    Slice,             // window offset, bytes (+ the window's fd when it is new): the next piece of
                       // a region read; more frames follow
};

// Appends values to a frame's payload.
class Writer {
public:
    Writer() = default;
    explicit Writer(std::string start) : m_bytes(std::move(start)) {}
    Writer& u8(std::uint8_t v);
    Writer& u32(std::uint32_t v);
    Writer& u64(std::uint64_t v);
    Writer& i64(std::int64_t v);
    Writer& f64(double v);
    Writer& text(const std::string& v);
    Writer& numbers(const std::vector<std::uint64_t>& v);
    Writer& slab(const Hyperslab& v);
    Writer& info(const DatasetInfo& v);
    Writer& value(const OneValue& v);
    Writer& members(const std::vector<GroupMember>& v);
    Writer& walked(const WalkedMember& v);
    Writer& link(const LinkTarget& v);
    Writer& traits(const TypeTraits& v);
    Writer& stored(const StoredValues& v);
    Writer& attributes(const std::vector<AttributeInfo>& v);
    Writer& details(const ObjectDetails& v);
    Writer& texts(const std::vector<std::string>& v);
    const std::string& bytes() const { return m_bytes; }

private:
    Writer& raw(const void* data, std::size_t size);
    std::string m_bytes;
};

// Reads values back; throws HdfError("damaged decoder message") when the payload is short.
class Reader {
public:
    explicit Reader(const std::string& bytes) : m_bytes(bytes) {}
    std::uint8_t u8();
    std::uint32_t u32();
    std::uint64_t u64();
    std::int64_t i64();
    double f64();
    std::string text();
    std::vector<std::uint64_t> numbers();
    Hyperslab slab();
    DatasetInfo info();
    OneValue value();
    std::vector<GroupMember> members();
    WalkedMember walked(int depth = 0);
    LinkTarget link();
    TypeTraits traits();
    StoredValues stored();
    std::vector<AttributeInfo> attributes();
    ObjectDetails details();
    std::vector<std::string> texts();

private:
    void raw(void* data, std::size_t size);
    std::size_t count(std::size_t smallestItem);  // an element count that the payload can hold
    const std::string& m_bytes;
    std::size_t m_at = 0;
};

// Sends one frame (and `fd` beside it when not negative). False when the peer is gone.
bool SendFrame(int socket, const std::string& payload, int fd = -1);

// Receives one frame into `payload` (and a descriptor sent beside it into `fd`, else -1). False
// at the end of the stream or on a damaged frame. Frames above `limit` bytes are refused.
bool ReceiveFrame(int socket, std::string& payload, int& fd, std::size_t limit = std::size_t{1} << 31);

}  // namespace kovis::hdf::protocol
