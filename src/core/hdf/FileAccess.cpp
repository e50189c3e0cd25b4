#include "core/hdf/FileAccess.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "core/hdf/BlockCacheDriver.h"
#include "core/hdf/HdfCall.h"
#include "core/hdf/RemoteFiles.h"

namespace kovis::hdf::detail {
namespace {

// True when the file's superblock says that a writer holds it in single-writer/multiple-reader
// mode: version 3 or later with the "SWMR writing" bit (0x04) of its status flags (byte 11).
// HDF5 looks for the signature at byte 0, 512, 1024, 2048... (a user block may come first).
// Only such files open for SWMR reading: in that mode the library retries every failed checksum
// many times, which would make a damaged file that nobody writes take seconds to refuse.
bool WrittenInSwmrMode(const std::string& path) {
    static const unsigned char kSignature[8] = {0x89, 'H', 'D', 'F', '\r', '\n', 0x1a, '\n'};
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat status {};
    bool swmr = false;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        for (off_t offset = 0; offset + 12 <= status.st_size; offset = offset ? offset * 2 : 512) {
            unsigned char head[12];
            if (pread(fd, head, sizeof head, offset) != static_cast<ssize_t>(sizeof head)) break;
            if (std::memcmp(head, kSignature, sizeof kSignature) != 0) continue;
            swmr = head[8] >= 3 && (head[11] & 0x04) != 0;
            break;
        }
    }
    close(fd);
    return swmr;
}

}  // namespace

Handle FileAccessList(const std::string& path) {
    Handle list(Check(H5Pcreate(H5P_FILE_ACCESS), "cannot create the file-access list"), H5Pclose);
    // Readers need no lock: HDF5's own would refuse a file that a writer (or a crashed one) holds.
#if H5_VERSION_GE(1, 10, 7)
    CheckStatus(H5Pset_file_locking(list.get(), false, true), "cannot turn file locking off");
#else
    setenv("HDF5_USE_FILE_LOCKING", "FALSE", 1);  // older libraries read it at every open
#endif
    if (IsRemotePath(path)) UseRemoteDriver(list.get(), path);
    // A reader of a file that a writer holds must see what the writer adds, not blocks read before.
    else if (!(OpenFlags(path) & H5F_ACC_SWMR_READ)) UseLocalBlockCache(list.get());
    return list;
}

std::string RemoteFailure(const std::string& url, const std::string& stack) {
    (void)stack;  // ROS3 says only that curl failed; asking the server once more tells why
    CURL* curl = curl_easy_init();
    if (!curl) return {};
    char error[CURL_ERROR_SIZE] = {};
    std::string statusLine;
    auto header = +[](char* data, std::size_t size, std::size_t count, void* out) -> std::size_t {
        auto* line = static_cast<std::string*>(out);
        std::string text(data, size * count);
        if (text.rfind("HTTP/", 0) == 0) *line = text;  // the last response's status (after redirects)
        return size * count;
    };
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 15L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &statusLine);
    const CURLcode result = curl_easy_perform(curl);
    long code = 0, systemError = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    curl_easy_getinfo(curl, CURLINFO_OS_ERRNO, &systemError);
    curl_easy_cleanup(curl);
    if (result != CURLE_OK) {
        std::string why = error[0] ? std::string(error) : std::string(curl_easy_strerror(result));
        // "Couldn't connect to server" alone does not say that the server refused.
        if (systemError != 0) why += " (" + std::string(std::strerror(static_cast<int>(systemError))) + ")";
        return why;
    }
    if (code < 400) return {};
    // "HTTP/1.1 404 Not Found\r\n": the code and the server's words for it.
    std::string answer = std::to_string(code);
    const std::size_t words = statusLine.find(' ', statusLine.find(' ') + 1);
    if (words != std::string::npos) answer = statusLine.substr(statusLine.find(' ') + 1);
    while (!answer.empty() && (answer.back() == '\r' || answer.back() == '\n' || answer.back() == ' ')) answer.pop_back();
    return "the server answered " + answer;
}

unsigned OpenFlags(const std::string& path) {
    if (IsRemotePath(path)) return H5F_ACC_RDONLY;
    return WrittenInSwmrMode(path) ? H5F_ACC_RDONLY | H5F_ACC_SWMR_READ : H5F_ACC_RDONLY;
}

}  // namespace kovis::hdf::detail
