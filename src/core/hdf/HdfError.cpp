/*
 * Turns HDF5's per-thread error stack into text and carries it in the exceptions of this layer. A
 * failing call goes through Check, which copies the stack before clearing it and throws an error
 * that names no file or object yet. InnermostReason picks a single message out of such a text.
 */
#include "core/hdf/HdfError.h"

#include <cstdio>
#include <cstdlib>

#include "core/hdf/HdfCall.h"

namespace kovis::hdf {
namespace {

// "<file>: <object>: <description>", leaving out what is not known.
std::string Located(const std::string& description, const std::string& file, const std::string& object) {
    std::string text;
    if (!file.empty()) text += file + ": ";
    if (!object.empty()) text += object + ": ";
    return text + description;
}

}  // namespace

// Leaves m_file and m_object empty, so located() is false and a catcher can rethrow with both
// filled in.
HdfError::HdfError(const std::string& description, std::string stack)
    : std::runtime_error(description), m_description(description), m_stack(std::move(stack)) {}

// The bare description is kept beside the composed what(), so rethrowing from it does not repeat
// the prefix.
HdfError::HdfError(const std::string& description, const std::string& file, const std::string& object,
                   std::string stack)
    : std::runtime_error(Located(description, file, object)),
      m_description(description),
      m_file(file),
      m_object(object),
      m_stack(std::move(stack)) {}

std::string InnermostReason(const std::string& stack) {
    std::string reason;
    for (std::size_t start = 0; start < stack.size();) {
        std::size_t end = stack.find('\n', start);
        if (end == std::string::npos) end = stack.size();
        const std::string line = stack.substr(start, end - start);
        start = end + 1;
        const std::size_t mark = line.find('#');
        const std::size_t call = line.find("(): ");
        // Each matching frame overwrites the one before, so the last printed wins; "#005: ...
        // H5G__traverse_real(): component not found" yields "component not found".
        if (mark != std::string::npos && call != std::string::npos && call > mark) reason = line.substr(call + 4);
    }
    return reason;
}

void SilenceLibraryErrors() {
    // HDF5's thread-safe build keeps an error stack, and its printing switch, per thread.
    thread_local bool silenced = false;
    if (silenced) return;
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    silenced = true;
}

namespace detail {

std::string CurrentErrorStack() {
    // H5Eprint2 writes to a FILE*; an in-memory stream collects it.
    char* data = nullptr;
    std::size_t size = 0;
    FILE* stream = open_memstream(&data, &size);
    if (!stream) return {};
    H5Eprint2(H5E_DEFAULT, stream);
    // Closing must come first: the stream guarantees data and size only after a flush or close.
    std::fclose(stream);
    std::string text(data ? data : "", size);
    std::free(data);
    return text;
}

hid_t Check(hid_t status, const char* what) {
    if (status < 0) {
        std::string stack = CurrentErrorStack();
        H5Eclear2(H5E_DEFAULT);
        throw HdfError(what, std::move(stack));
    }
    return status;
}

herr_t CheckStatus(herr_t status, const char* what) {
    // Check throws for any negative value, so only a non-negative status is returned.
    if (status < 0) Check(-1, what);
    return status;
}

}  // namespace detail
}  // namespace kovis::hdf
