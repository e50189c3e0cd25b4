/*
 * Keeps the process-wide decoding choice and settings, and turns waits for the decoder into calls
 * to one observer. ObserverAllowsWaiting passes on the elapsed seconds and records that the
 * observer was called; WaitFinished later reports the end, once, if that record is set. Nested
 * DecoderWait scopes share a depth counter, so the outermost one fixes both the start time and the
 * end.
 */
#include "core/hdf/Decoding.h"
#include "core/hdf/ExternalAccess.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace kovis::hdf {
namespace decoder {
void StopProcess();
bool ObserverAllowsWaiting(double requestSeconds);
void WaitFinished(bool requestOnly);
}  // namespace decoder

namespace {

using Clock = std::chrono::steady_clock;

struct State {
    Decoding decoding = Decoding::InProcess;
    DecoderSettings settings;
    WaitObserver observer;
    int waitDepth = 0;
    bool observerCalled = false;  // since the last `finished`
    Clock::time_point waitStart;
};
// Built on first use, so it is ready even when called while other statics are being initialised.
State& Current() {
    static State state;
    return state;
}

}  // namespace

std::uint64_t DefaultMemoryLimit() {
    long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    // sysconf gives -1 for a value it cannot tell; 4 GiB is then assumed, which makes the cap 1
    // GiB.
    std::uint64_t machine = pages > 0 && pageSize > 0 ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize)
                                                      : std::uint64_t{4} << 30;
    // 8 GiB gives 2 GiB; 512 MiB would give 128 MiB and is raised to 256 MiB; 128 GiB would give
    // 32 GiB and is cut to 16 GiB.
    return std::clamp<std::uint64_t>(machine / 4, std::uint64_t{256} << 20, std::uint64_t{16} << 30);
}

void SetDecoding(Decoding decoding, const DecoderSettings& settings) {
    decoder::StopProcess();
    Current().decoding = decoding;
    Current().settings = settings;
    SetAllowedExternalFolders(settings.allowedExternalFolders);
}

Decoding CurrentDecoding() { return Current().decoding; }
const DecoderSettings& CurrentDecoderSettings() { return Current().settings; }

void SetWaitObserver(WaitObserver observer) { Current().observer = std::move(observer); }

DecoderWait::DecoderWait() {
    if (Current().waitDepth++ == 0) Current().waitStart = Clock::now();
}
DecoderWait::~DecoderWait() {
    if (--Current().waitDepth == 0) decoder::WaitFinished(false);
}

void StopDecoder() { decoder::StopProcess(); }

bool decoder::ObserverAllowsWaiting(double requestSeconds) {
    State& state = Current();
    if (!state.observer.waiting) return true;
    // Inside an operation scope the seconds count from its start; outside, from the request's.
    double seconds = state.waitDepth > 0 ? std::chrono::duration<double>(Clock::now() - state.waitStart).count()
                                         : requestSeconds;
    state.observerCalled = true;
    return state.observer.waiting(seconds);
}

void decoder::WaitFinished(bool requestOnly) {
    State& state = Current();
    // observerCalled stays set here, so the outermost DecoderWait still reports the end.
    if (requestOnly && state.waitDepth > 0) return;  // the operation goes on
    if (!state.observerCalled) return;
    // Cleared before the callback, so a wait begun inside `finished` is recorded afresh.
    state.observerCalled = false;
    if (state.observer.finished) state.observer.finished();
}

}  // namespace kovis::hdf
