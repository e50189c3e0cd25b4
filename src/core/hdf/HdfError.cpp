#include "core/hdf/HdfError.h"

#include <cstdio>

namespace kovis::hdf {

void SilenceLibraryErrors() {
    // HDF5's thread-safe build keeps an error stack, and its printing switch, per thread.
    thread_local bool silenced = false;
    if (silenced) return;
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    silenced = true;
}

std::string CurrentErrorStack() {
    // H5Eprint2 writes to a FILE*; an in-memory stream collects it.
    char* data = nullptr;
    std::size_t size = 0;
    FILE* stream = open_memstream(&data, &size);
    if (!stream) return {};
    H5Eprint2(H5E_DEFAULT, stream);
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
    if (status < 0) Check(-1, what);
    return status;
}

}  // namespace kovis::hdf
