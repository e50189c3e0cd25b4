/*
 * Turns structured values into flat byte strings and back, and moves such strings over a socket as
 * frames: a four-byte length, then the payload, with an optional file descriptor. Writer appends
 * to m_bytes and returns itself so that calls chain; Reader steps through its bytes with m_at. The
 * bytes hold no field names or tags, so a Reader method must read the same fields in the same
 * order and widths as its Writer twin, and the two must change together. Numbers are copied in the
 * machine's own byte order. Bytes that run out make Reader throw HdfError, while socket failures
 * come back as false.
 */
#include "core/hdf/DecoderProtocol.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/memory/HugePages.h"

namespace kovis::hdf::protocol {

Writer& Writer::raw(const void* data, std::size_t size) {
    m_bytes.append(static_cast<const char*>(data), size);
    return *this;
}
Writer& Writer::u8(std::uint8_t v) { return raw(&v, sizeof v); }
Writer& Writer::u32(std::uint32_t v) { return raw(&v, sizeof v); }
Writer& Writer::u64(std::uint64_t v) { return raw(&v, sizeof v); }
Writer& Writer::i64(std::int64_t v) { return raw(&v, sizeof v); }
Writer& Writer::f64(double v) { return raw(&v, sizeof v); }
// The length goes first, so the text may hold zero bytes: "abc" takes 8 + 3 = 11 bytes, an empty
// text 8.
Writer& Writer::text(const std::string& v) { return u64(v.size()).raw(v.data(), v.size()); }

Writer& Writer::numbers(const std::vector<std::uint64_t>& v) {
    u64(v.size());
    for (std::uint64_t n : v) u64(n);
    return *this;
}

Writer& Writer::slab(const Hyperslab& v) { return numbers(v.start).numbers(v.count).numbers(v.stride); }

Writer& Writer::info(const DatasetInfo& v) {
    // The rank is sent beside the extent, which carries its own count. For rank 2 the whole record
    // is 8 + 24 + 13 + 8 = 53 bytes.
    i64(v.rank).numbers(v.extent);
    return traits(v.traits).i64(v.elementType);
}

Writer& Writer::value(const OneValue& v) {
    // Every field is written whatever the kind, so the reader needs no branch; only the text
    // varies in length.
    u8(static_cast<std::uint8_t>(v.kind)).i64(v.elementType).i64(v.integer).u64(v.unsignedValue).f64(v.real);
    return text(v.text).u8(v.textLeftOut);
}

Writer& Writer::traits(const TypeTraits& v) {
    // Always 13 bytes: five of one byte and the eight-byte size. Flags travel as 0 or 1.
    u8(static_cast<std::uint8_t>(v.typeClass)).u64(v.size).u8(v.isSigned);
    return u8(static_cast<std::uint8_t>(v.pad)).u8(v.isVariableString).u8(static_cast<std::uint8_t>(v.otherClass));
}

Writer& Writer::stored(const StoredValues& v) {
    // The count is a field of its own and need not match the lengths of the lists below, which
    // each carry theirs. Lists that the kind does not use still go out as a zero length.
    u8(static_cast<std::uint8_t>(v.kind)).u64(v.count).u8(v.singlePrecision).u8(v.skipped);
    u64(v.integers.size());
    for (std::int64_t x : v.integers) i64(x);
    numbers(v.unsignedIntegers);
    u64(v.reals.size());
    for (double x : v.reals) f64(x);
    return texts(v.texts);
}

Writer& Writer::attributes(const std::vector<AttributeInfo>& v) {
    u64(v.size());
    for (const AttributeInfo& a : v) text(a.name).traits(a.traits).text(a.typeName).numbers(a.shape).u8(a.nullSpace).stored(a.values);
    return *this;
}

Writer& Writer::details(const ObjectDetails& v) {
    u8(static_cast<std::uint8_t>(v.kind)).attributes(v.attributes).i64(v.rank).numbers(v.extent).numbers(v.maxExtent);
    const StorageInfo& s = v.storage;
    text(s.typeName).text(s.byteOrder).u8(static_cast<std::uint8_t>(s.layout)).numbers(s.chunk).u64(s.filters.size());
    for (const FilterInfo& f : s.filters) {
        i64(f.id).text(f.name).u64(f.parameters.size());
        // Parameters are the only list items here sent as four bytes, which is why the reader
        // counts them with count(4).
        for (unsigned p : f.parameters) u32(p);
        u8(f.available ? 1 : 0);
    }
    u8(static_cast<std::uint8_t>(s.fill)).stored(s.fillValue).u64(s.storageBytes).u64(s.dataBytes);
    return u64(v.memberCount).u8(v.nullSpace).u64(v.unlistedAttributes).u64(v.unlistedAttributeBytes);
}

Writer& Writer::link(const LinkTarget& v) {
    return u8(static_cast<std::uint8_t>(v.kind)).text(v.file).text(v.object).u8(v.resolves);
}

// The walk bounds the depth of the tree (kMaxWalkDepth), so the recursion here is bounded too.
Writer& Writer::walked(const WalkedMember& v) {
    text(v.name).u8(static_cast<std::uint8_t>(v.kind)).text(v.error);
    // Only datasets carry info and the optional value. Reader::walked branches on the kind it has
    // just read, so the kind must be written before this part. The byte after info tells whether a
    // value follows.
    if (v.kind == ObjectKind::Dataset) {
        info(v.info).u8(v.value.has_value());
        if (v.value) value(*v.value);
    }
    link(v.link).u8(v.tooDeep);
    u8(v.entered).u64(v.address).text(v.listError).u64(v.members.size());
    for (const WalkedMember& member : v.members) walked(member);
    return *this;
}

Writer& Writer::members(const std::vector<GroupMember>& v) {
    u64(v.size());
    for (const GroupMember& m : v) {
        text(m.name).u8(static_cast<std::uint8_t>(m.kind)).u64(m.fileNumber).u64(m.address).text(m.error);
        link(m.link);
    }
    return *this;
}

Writer& Writer::texts(const std::vector<std::string>& v) {
    u64(v.size());
    for (const std::string& t : v) text(t);
    return *this;
}

void Reader::raw(void* data, std::size_t size) {
    // Compares with what is left instead of adding size to m_at, which could wrap for a huge size.
    // The subtraction cannot wrap, because m_at moves only after a check and so never passes the
    // end.
    if (m_bytes.size() - m_at < size) throw HdfError("damaged decoder message");
    std::memcpy(data, m_bytes.data() + m_at, size);
    m_at += size;
}

// Reads an item count and refuses one that the remaining bytes cannot hold, so a damaged count
// never leads to a huge allocation. With 100 bytes left and items of at least 8, 12 passes and 13
// throws. Dividing avoids the overflow that n * smallestItem could have. smallestItem must not be
// zero, nor larger than the smallest real item, or valid messages would be refused.
std::size_t Reader::count(std::size_t smallestItem) {
    std::uint64_t n = u64();
    if (n > (m_bytes.size() - m_at) / smallestItem) throw HdfError("damaged decoder message");
    return static_cast<std::size_t>(n);
}

std::uint8_t Reader::u8() {
    std::uint8_t v;
    raw(&v, sizeof v);
    return v;
}
std::uint32_t Reader::u32() {
    std::uint32_t v;
    raw(&v, sizeof v);
    return v;
}
std::uint64_t Reader::u64() {
    std::uint64_t v;
    raw(&v, sizeof v);
    return v;
}
std::int64_t Reader::i64() {
    std::int64_t v;
    raw(&v, sizeof v);
    return v;
}
double Reader::f64() {
    double v;
    raw(&v, sizeof v);
    return v;
}

std::string Reader::text() {
    std::size_t n = count(1);
    // count(1) has already shown that n bytes are left, so they are copied without going through
    // raw.
    std::string v(m_bytes.data() + m_at, n);
    m_at += n;
    return v;
}

std::vector<std::uint64_t> Reader::numbers() {
    std::vector<std::uint64_t> v(count(8));
    for (std::uint64_t& n : v) n = u64();
    return v;
}

Hyperslab Reader::slab() {
    Hyperslab v;
    // Separate statements fix the order of the reads, which must be start, count, stride as
    // written.
    v.start = numbers();
    v.count = numbers();
    v.stride = numbers();
    return v;
}

DatasetInfo Reader::info() {
    DatasetInfo v;
    v.rank = static_cast<int>(i64());
    v.extent = numbers();
    v.traits = traits();
    v.elementType = static_cast<ElementType>(i64());
    return v;
}

OneValue Reader::value() {
    OneValue v;
    v.kind = static_cast<OneValue::Kind>(u8());
    v.elementType = static_cast<ElementType>(i64());
    v.integer = i64();
    v.unsignedValue = u64();
    v.real = f64();
    v.text = text();
    v.textLeftOut = u8() != 0;
    return v;
}

TypeTraits Reader::traits() {
    TypeTraits v;
    v.typeClass = static_cast<TypeClass>(u8());
    v.size = static_cast<std::size_t>(u64());
    v.isSigned = u8() != 0;
    v.pad = static_cast<StringPad>(u8());
    v.isVariableString = u8() != 0;
    v.otherClass = static_cast<OtherClass>(u8());
    return v;
}

StoredValues Reader::stored() {
    StoredValues v;
    v.kind = static_cast<StoredValues::Kind>(u8());
    v.count = u64();
    v.singlePrecision = u8() != 0;
    v.skipped = u8() != 0;
    v.integers.resize(count(8));
    for (std::int64_t& x : v.integers) x = i64();
    v.unsignedIntegers = numbers();
    v.reals.resize(count(8));
    for (double& x : v.reals) x = f64();
    v.texts = texts();
    return v;
}

std::vector<AttributeInfo> Reader::attributes() {
    // A lower bound for one attribute is enough here. The sum is 46, while an attribute with empty
    // texts and lists takes 81 bytes; the reads inside the loop still check their own bytes.
    std::vector<AttributeInfo> v(count(8 + 9 + 8 + 8 + 1 + 12));
    for (AttributeInfo& a : v) {
        a.name = text();
        a.traits = traits();
        a.typeName = text();
        a.shape = numbers();
        a.nullSpace = u8() != 0;
        a.values = stored();
    }
    return v;
}

ObjectDetails Reader::details() {
    ObjectDetails v;
    v.kind = static_cast<DetailKind>(u8());
    v.attributes = attributes();
    v.rank = static_cast<int>(i64());
    v.extent = numbers();
    v.maxExtent = numbers();
    StorageInfo& s = v.storage;
    s.typeName = text();
    s.byteOrder = text();
    s.layout = static_cast<StorageInfo::Layout>(u8());
    s.chunk = numbers();
    // Id, empty name and empty parameter list make 24 bytes; the availability byte comes on top,
    // so this too is a lower bound.
    s.filters.resize(count(8 + 8 + 8));
    for (FilterInfo& f : s.filters) {
        f.id = static_cast<int>(i64());
        f.name = text();
        f.parameters.resize(count(4));
        for (unsigned& p : f.parameters) p = u32();
        f.available = u8() != 0;
    }
    s.fill = static_cast<StorageInfo::Fill>(u8());
    s.fillValue = stored();
    s.storageBytes = u64();
    s.dataBytes = u64();
    v.memberCount = u64();
    v.nullSpace = u8() != 0;
    v.unlistedAttributes = u64();
    v.unlistedAttributeBytes = u64();
    return v;
}

LinkTarget Reader::link() {
    LinkTarget v;
    v.kind = static_cast<LinkTarget::Kind>(u8());
    v.file = text();
    v.object = text();
    v.resolves = u8() != 0;
    return v;
}

WalkedMember Reader::walked(int depth) {
    // A tree deeper than any walk makes is a damaged message, not a reason to exhaust the stack.
    if (depth > kMaxWalkDepth + 1) throw HdfError("damaged decoder message");
    WalkedMember v;
    // The kind read here decides whether the dataset part is expected, mirroring Writer::walked.
    // Children are read last, each one level deeper, so the depth check above runs before any byte
    // of a child is taken.
    v.name = text();
    v.kind = static_cast<ObjectKind>(u8());
    v.error = text();
    if (v.kind == ObjectKind::Dataset) {
        v.info = info();
        if (u8() != 0) v.value = value();
    }
    v.link = link();
    v.tooDeep = u8() != 0;
    v.entered = u8() != 0;
    v.address = u64();
    v.listError = text();
    // The smallest member: five empty texts and the fixed fields.
    const std::size_t members = count(8 + 1 + 8 + 1 + 8 + 8 + 1 + 1 + 1 + 8 + 8 + 8);
    v.members.reserve(members);
    for (std::size_t i = 0; i < members; ++i) v.members.push_back(walked(depth + 1));
    return v;
}

std::vector<GroupMember> Reader::members() {
    // The smallest member is 51 bytes: 33 for its own fields with empty texts and 18 for a link
    // with empty texts.
    std::vector<GroupMember> v(count(8 + 1 + 8 + 8 + 8 + 1 + 8 + 8 + 1));
    for (GroupMember& m : v) {
        m.name = text();
        m.kind = static_cast<ObjectKind>(u8());
        m.fileNumber = static_cast<unsigned long>(u64());
        m.address = u64();
        m.error = text();
        m.link = link();
    }
    return v;
}

std::vector<std::string> Reader::texts() {
    std::vector<std::string> v(count(8));
    for (std::string& t : v) t = text();
    return v;
}

namespace {

// Loops because send may take only part of the data. Size 0 succeeds without a call. On false,
// some bytes may already have gone out, so the stream no longer stands at a frame boundary.
bool WriteAll(int socket, const char* data, std::size_t size) {
    while (size > 0) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE, which would
        // by default end the process.
        ssize_t n = send(socket, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Reads exactly `size` bytes; the first read may also collect a descriptor.
bool ReadAll(int socket, char* data, std::size_t size, int* fd) {
    while (size > 0) {
        iovec io{data, size};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
        // Built anew each round, since recvmsg changes the header's lengths and io must point at
        // the part still unread.
        msghdr message{};
        message.msg_iov = &io;
        message.msg_iovlen = 1;
        if (fd) {
            message.msg_control = control;
            message.msg_controllen = sizeof control;
        }
        // A received descriptor is marked close-on-exec at once, so a program started from another
        // thread cannot inherit it in between.
        ssize_t n = recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
        if (n < 0 && errno == EINTR) continue;
        // Zero means that the peer closed the connection; in the middle of a frame this is a
        // failure like any other.
        if (n <= 0) return false;
        if (fd) {
            for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c))
                if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS) std::memcpy(fd, CMSG_DATA(c), sizeof(int));
            // Later rounds pass no control buffer, because the sender attaches the descriptor to
            // the first bytes of the frame. An interrupted call does not get here, so its retry
            // still asks for it.
            fd = nullptr;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// A negative fd means that none is sent. Otherwise the receiver gets its own duplicate, and the
// caller's fd stays open and stays the caller's to close.
bool SendFrame(int socket, const std::string& payload, int fd) {
    std::uint32_t length = static_cast<std::uint32_t>(payload.size());
    if (fd < 0) return WriteAll(socket, reinterpret_cast<const char*>(&length), sizeof length) &&
                       WriteAll(socket, payload.data(), payload.size());
    // The descriptor travels with the length, so it is never separated from its frame.
    iovec io{&length, sizeof length};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&message);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof(int));
    // Copied with memcpy, as the data area of a control message need not be aligned for an int.
    std::memcpy(CMSG_DATA(c), &fd, sizeof(int));
    ssize_t n;
    do n = sendmsg(socket, &message, MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    // A length sent only in part counts as failure; it is not resumed.
    if (n != static_cast<ssize_t>(sizeof length)) return false;
    return WriteAll(socket, payload.data(), payload.size());
}

// Leaves fd at -1 when no descriptor came; one that did come is the caller's to close. On false
// the payload may be partly filled and must not be used.
bool ReceiveFrame(int socket, std::string& payload, int& fd, std::size_t limit) {
    fd = -1;
    std::uint32_t length = 0;
    if (!ReadAll(socket, reinterpret_cast<char*>(&length), sizeof length, &fd)) return false;
    // Checked before anything is allocated, so a length over the limit costs no memory. The
    // payload is then left unread, and the socket cannot be used for further frames.
    if (length > limit) return false;
    // A walk's reply is tens of megabytes: in huge pages it is filled without a fault per 4 KiB.
    payload.clear();
    payload.reserve(length);
    // Must stand between reserve and resize: reserve obtains the memory without writing to it, and
    // resize fills it with zeros, which brings the pages in. Advice given after that would come
    // too late for them.
    AdviseHugePages(payload.data(), length);
    payload.resize(length);
    return ReadAll(socket, payload.data(), length, nullptr);
}

}  // namespace kovis::hdf::protocol
