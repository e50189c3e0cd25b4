#pragma once
#include <hdf5.h>

#include <stdexcept>
#include <string>

namespace kovis::hdf {

// An HDF5 call failed. what() is the short description; errorStack() the library's error
// stack at the time of the failure, as HDF5 would have printed it.
class HdfError : public std::runtime_error {
public:
    HdfError(const std::string& what, std::string stack) : std::runtime_error(what), m_stack(std::move(stack)) {}
    const std::string& errorStack() const { return m_stack; }

private:
    std::string m_stack;
};

// Turns off HDF5's automatic error printing for the calling thread (HdfFile::Open does it for
// the thread that opens). Safe to call repeatedly.
void SilenceLibraryErrors();

// Throws HdfError with the current error stack when `status` is negative.
hid_t Check(hid_t status, const char* what);
herr_t CheckStatus(herr_t status, const char* what);

// The current HDF5 error stack as text (empty when there is none).
std::string CurrentErrorStack();

}  // namespace kovis::hdf
