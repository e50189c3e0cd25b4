#pragma once
// The error type of the HDF5 layer. No HDF5 header here: everything above src/core/hdf sees only
// this and HdfFile.h.
#include <stdexcept>
#include <string>

namespace kovis::hdf {

// An HDF5 call failed. what() names the object it failed on and says what failed:
// "<file>: <object>: <description>" (the parts that are known). errorStack() is the library's
// error stack at the time of the failure, as HDF5 would have printed it.
class HdfError : public std::runtime_error {
public:
    // Not yet located: HdfFile adds the file and the object before the error leaves it.
    explicit HdfError(const std::string& description, std::string stack = {});
    HdfError(const std::string& description, const std::string& file, const std::string& object, std::string stack);

    const std::string& description() const { return m_description; }
    const std::string& file() const { return m_file; }
    const std::string& object() const { return m_object; }
    const std::string& errorStack() const { return m_stack; }
    bool located() const { return !m_file.empty() || !m_object.empty(); }

private:
    std::string m_description, m_file, m_object, m_stack;
};

// Turns off HDF5's automatic error printing (once per process). Safe to call repeatedly.
void SilenceLibraryErrors();

}  // namespace kovis::hdf
