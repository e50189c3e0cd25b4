#pragma once
// Where HDF5 files are decoded. By default in this process; the viewer and `kovis` switch to a
// decoder process (kovis-decoder) at start-up, so a file that crashes or hangs the HDF5 library
// ends one request, not the program. Tests and benchmarks choose either.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kovis::hdf {

enum class Decoding { InProcess, DecoderProcess };

struct DecoderSettings {
    // The decoder executable; empty: kovis-decoder beside the running program, else the one of
    // the build tree.
    std::string executable;
    // Address-space cap of the decoder process, bytes (0: none).
    std::uint64_t memoryLimit = 0;
    // A request during which the decoder neither answers nor reads from its file for this long is
    // ended (seconds, 0: never).
    int watchdogSeconds = 30;
    // Folders besides each file's own from which external storage, external links and virtual
    // dataset sources may be read (core/hdf/ExternalAccess.h). In-process decoding uses them too.
    std::vector<std::string> allowedExternalFolders;
};

// The default cap: a quarter of the machine's memory, at least 256 MiB and at most 16 GiB.
std::uint64_t DefaultMemoryLimit();

// The settings every later HdfFile::Open uses. Changing them ends a running decoder (the next
// request starts one with the new settings).
void SetDecoding(Decoding decoding, const DecoderSettings& settings = {});
Decoding CurrentDecoding();
const DecoderSettings& CurrentDecoderSettings();

// Told about waits for the decoder. `waiting` is called about every 50 ms while a request waits,
// with the seconds since the outermost DecoderWait began (or since the request began, outside
// one); it returns false to cancel the request (which then throws HdfError with
// HdfFailure::Cancelled). `finished` is called when that wait is over (the outermost DecoderWait
// ended, or the request outside one). The viewer shows and hides its progress dialog from here.
struct WaitObserver {
    std::function<bool(double seconds)> waiting;
    std::function<void()> finished;
};
void SetWaitObserver(WaitObserver observer);

// Marks one user-visible operation (a walk, a read) made of several requests: the seconds given
// to the observer count from the outermost scope, so the progress appears once per operation.
class DecoderWait {
public:
    DecoderWait();
    ~DecoderWait();
    DecoderWait(const DecoderWait&) = delete;
    DecoderWait& operator=(const DecoderWait&) = delete;
};

// Ends the decoder process now, if one runs (files opened through it reopen on their next use).
void StopDecoder();

}  // namespace kovis::hdf
