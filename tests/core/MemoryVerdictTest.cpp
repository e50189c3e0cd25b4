// Telling the memory cap apart from a damaged size: what the allocator refused decides, not
// HDF5's words (it calls a size that overruns its message "Resource unavailable" too).
#include <gtest/gtest.h>

#include "core/hdf/MemoryVerdict.h"

namespace kovis::hdf {
namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

const char* const kOverrun =
    "  #008: ../../../src/H5Opline.c line 219 in H5O__pline_decode(): ran off the end of the buffer\n"
    "    major: Resource unavailable\n    minor: No space available for allocation\n";
// The words after "(): " on the first line are the reason that the texts for damaged objects quote
// at their end.
const char* const kRefused =
    "  #010: ../../../src/H5T.c line 3470 in H5T__complete_copy(): enam value array memory allocation failed\n"
    "    major: Datatype\n    minor: Can't allocate space\n";

TEST(MemoryVerdict, TheAllocatorsRecordDecides) {
    struct Case {
        const char* name;
        // False for an allocation of our own. Its size does not come from HDF5, so even a request
        // beyond the machine's memory is not taken as a sign of damage.
        bool fromLibrary;
        const char* stack;
        // When false there is no record of refusals, so zeros in it prove nothing and the stack's
        // words have to decide.
        bool watched;
        // In order: the number of refusals, the largest request in bytes, the number over a
        // decoding ceiling, and that ceiling in bytes.
        FailedAllocations refused;
        MemoryVerdict verdict;
    };
    // With a cap of 512 MiB and a machine of 64 GiB, a library request of exactly 512 MiB still
    // counts as reaching the limit, 4 GiB is over the cap, and 281470681677825 bytes exceed the
    // machine and mean damage. A decoding ceiling comes before the cap: 128 MiB would fit under
    // 512 MiB, but is damage when the ceiling is 64 MiB.
    const Case cases[] = {
        {"decode error, nothing refused", true, kOverrun, true, {0, 0}, MemoryVerdict::NotMemory},
        {"allocation words, nothing refused", true, kRefused, true, {0, 0}, MemoryVerdict::NotMemory},
        {"refused within the cap", true, kRefused, true, {3, 100 * kMiB}, MemoryVerdict::LimitReached},
        {"refused exactly the cap", true, kRefused, true, {1, 512 * kMiB}, MemoryVerdict::LimitReached},
        {"one request over the cap", true, kRefused, true, {1, 4 * kGiB}, MemoryVerdict::RequestOverCap},
        {"beyond the machine", true, kRefused, true, {1, 281470681677825}, MemoryVerdict::Damaged},
        {"over a decoding ceiling", true, kRefused, true, {1, 128 * kMiB, 1, 64 * kMiB}, MemoryVerdict::Damaged},
        {"our own allocation beyond the machine", false, "", true, {1, 1ull << 50}, MemoryVerdict::RequestOverCap},
        {"our own allocation within the cap", false, "", true, {2, kMiB}, MemoryVerdict::LimitReached},
        {"unwatched, decode error", true, kOverrun, false, {0, 0}, MemoryVerdict::NotMemory},
        {"unwatched, allocation words", true, kRefused, false, {0, 0}, MemoryVerdict::LimitReached},
        {"unwatched, our own allocation", false, "", false, {0, 0}, MemoryVerdict::LimitReached},
    };
    for (const Case& c : cases) {
        MemoryFailureFacts facts;
        facts.fromLibrary = c.fromLibrary;
        facts.stack = c.stack;
        facts.watched = c.watched;
        facts.refused = c.refused;
        facts.memoryLimit = 512 * kMiB;
        facts.machineBytes = 64 * kGiB;
        EXPECT_EQ(JudgeMemoryFailure(facts), c.verdict) << c.name;
    }
}

TEST(MemoryVerdict, TextsNameTheSizesAndTheReason) {
    MemoryFailureFacts facts;
    facts.stack = kRefused;
    facts.refused = {1, 281470681677825};
    facts.memoryLimit = 512 * kMiB;
    EXPECT_EQ(MemoryVerdictText(MemoryVerdict::Damaged, facts),
              "the object is damaged: HDF5 asked for 281470681677825 bytes at once, more than this machine's memory; "
              "enam value array memory allocation failed");
    // A refusal over a ceiling changes the wording for the same verdict: the stored data are
    // blamed instead of the object, and the ceiling is given in bytes.
    facts.refused = {1, 128 * kMiB, 1, 64 * kMiB};
    EXPECT_EQ(MemoryVerdictText(MemoryVerdict::Damaged, facts),
              "the stored data are damaged: decoding them asked for 134217728 bytes at once, more than the 67108864 "
              "bytes they can need; enam value array memory allocation failed");
    // This drops the ceiling values again. The request is printed in bytes, 4 x 2^30 = 4294967296,
    // but the cap in MiB.
    facts.refused = {1, 4 * kGiB};
    EXPECT_EQ(MemoryVerdictText(MemoryVerdict::RequestOverCap, facts),
              "one allocation of 4294967296 bytes is more than the decoder's memory limit of 512 MiB");
    EXPECT_EQ(MemoryVerdictText(MemoryVerdict::LimitReached, facts), "the decoder's memory limit of 512 MiB was reached");
    EXPECT_EQ(MemoryVerdictText(MemoryVerdict::NotMemory, facts), "");
}

// A process started under a lower address-space limit than its cap is bound by that limit, and
// the texts name it; one at or above the cap (the decoder sets its own) leaves the cap named.
TEST(MemoryVerdict, ALowerInheritedLimitHoldsAndIsNamed) {
    const struct {
        std::uint64_t cap, addressSpace, inForce;
        const char* reached;
    } cases[] = {
        {512 * kMiB, 0, 512 * kMiB, "the decoder's memory limit of 512 MiB was reached"},
        {512 * kMiB, 512 * kMiB, 512 * kMiB, "the decoder's memory limit of 512 MiB was reached"},
        {512 * kMiB, 2 * kGiB, 512 * kMiB, "the decoder's memory limit of 512 MiB was reached"},
        {512 * kMiB, 128 * kMiB, 128 * kMiB,
         "the address-space limit of 128 MiB this program was started under (ulimit -v) was reached"},
        {0, 128 * kMiB, 128 * kMiB,
         "the address-space limit of 128 MiB this program was started under (ulimit -v) was reached"},
        {0, 0, 0, "out of memory"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LimitInForce(c.cap, c.addressSpace), c.inForce) << c.reached;
        MemoryFailureFacts facts;
        facts.stack = kRefused;
        facts.watched = true;
        facts.memoryLimit = c.cap;
        facts.addressSpaceLimit = c.addressSpace;
        facts.refused = {1, 256 * kMiB};
        const MemoryVerdict verdict = JudgeMemoryFailure(facts);
        // 256 MiB at once is more than a limit of 128 MiB alone.
        EXPECT_EQ(verdict, c.inForce == 128 * kMiB ? MemoryVerdict::RequestOverCap : MemoryVerdict::LimitReached)
            << c.reached;
        EXPECT_EQ(MemoryVerdictText(MemoryVerdict::LimitReached, facts), c.reached);
    }
}

TEST(MemoryVerdict, RefusalsAreCountedUntilTaken) {
    // The record is shared by all callers, so whatever earlier code left in it must be emptied
    // before counting.
    TakeFailedAllocations();
    RecordFailedAllocation(10);
    // The largest request comes in the middle, so keeping the latest size instead of the maximum
    // would fail. A ceiling refusal raises both the total and its own count.
    RecordCeilingRefusal(1000);
    RecordFailedAllocation(20);
    const FailedAllocations peeked = PeekFailedAllocations();
    EXPECT_EQ(peeked.count, 3u);
    EXPECT_EQ(peeked.largest, 1000u);
    EXPECT_EQ(peeked.overCeiling, 1u);
    const FailedAllocations taken = TakeFailedAllocations();
    EXPECT_EQ(taken.count, 3u);
    EXPECT_EQ(taken.largest, 1000u);
    // Taking resets the record, while the peek before it left all three refusals in place.
    EXPECT_EQ(TakeFailedAllocations().count, 0u);
}

}  // namespace
}  // namespace kovis::hdf
