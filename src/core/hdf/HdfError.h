#pragma once
// The error type of the HDF5 layer. No HDF5 header here: everything above src/core/hdf sees only
// this and HdfFile.h.
#include <stdexcept>
#include <string>

namespace kovis::hdf {

// Why a request failed. Library: HDF5 refused (a damaged or unsupported file). MissingFilter: the
// data need a filter whose plugin is not installed (the description names it). Remote: a remote
// file could not be opened (the description says what the server answered). The others come
// from the decoder process: it stopped (a crash), reached its memory cap, made no progress within
// the watchdog time, or the user cancelled the wait.
enum class HdfFailure { Library, DecoderStopped, MemoryLimit, TimeLimit, Cancelled, MissingFilter, Remote };

// An HDF5 call failed. what() names the object it failed on and says what failed:
// "<file>: <object>: <description>" (the parts that are known). errorStack() is the library's
// error stack at the time of the failure, as HDF5 would have printed it.
class HdfError : public std::runtime_error {
public:
    // Not yet located: HdfFile adds the file and the object before the error leaves it.
    explicit HdfError(const std::string& description, std::string stack = {});
    HdfError(const std::string& description, const std::string& file, const std::string& object, std::string stack);
    // A failure of the decoder process rather than of the library (or the library's failure as the
    // decoder reported it).
    HdfError(HdfFailure failure, const std::string& description) : HdfError(description) { m_failure = failure; }
    HdfError(HdfFailure failure, const std::string& description, const std::string& file, const std::string& object,
             std::string stack)
        : HdfError(description, file, object, std::move(stack)) {
        m_failure = failure;
    }

    const std::string& description() const { return m_description; }
    const std::string& file() const { return m_file; }
    const std::string& object() const { return m_object; }
    const std::string& errorStack() const { return m_stack; }
    bool located() const { return !m_file.empty() || !m_object.empty(); }
    HdfFailure failure() const { return m_failure; }

private:
    std::string m_description, m_file, m_object, m_stack;
    HdfFailure m_failure = HdfFailure::Library;
};

// The innermost message of an HDF5 error stack ("  #005: H5Gtraverse.c line 635 in
// H5G__traverse_real(): component not found"): the most specific of its reasons ("" for none).
std::string InnermostReason(const std::string& stack);

// Turns off HDF5's automatic error printing for the calling thread (HdfFile::Open does it for
// the thread that opens). Safe to call repeatedly.
void SilenceLibraryErrors();

}  // namespace kovis::hdf
