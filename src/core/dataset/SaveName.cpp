/*
 * Builds the name from the part of the path after the last slash, with awkward characters
 * replaced, then adds the indices of a plane of rank 3 or more.
 */
#include "core/dataset/SaveName.h"

namespace kovis {
namespace {

std::string Portable(std::string name) {
    for (char& c : name) {
        // Without this cast, UTF-8 bytes would be negative where char is signed and would be
        // replaced as control characters.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
            c == '>' || c == '|')
            c = '_';
    }
    // A name of dots alone would mean a folder.
    if (name.empty() || name.find_first_not_of('.') == std::string::npos) return "dataset";
    return name;
}

}  // namespace

std::string SaveBaseName(const std::string& objectPath, const PlaneSelection* plane) {
    const std::size_t slash = objectPath.rfind('/');
    std::string name = Portable(slash == std::string::npos ? objectPath : objectPath.substr(slash + 1));
    if (!plane || plane->rank < 3) return name;
    for (int d = 0; d < plane->rank && d < kMaxPlaneRank; ++d) {
        const int role = plane->role[static_cast<std::size_t>(d)];
        // Negative roles add nothing: roles 0, 5 and two negative ones give "_0_5".
        if (role >= 0) name += "_" + std::to_string(role);
    }
    return name;
}

}  // namespace kovis
