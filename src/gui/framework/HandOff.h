#pragma once
// What a document is told to show when it opens: the file, the selected object, the colour
// composite's bands, the catalogue. The code that opens a document takes this snapshot of the
// application's hand-off fields (CPlivexApp::handOff()) and gives it to the template, which
// passes it to the document's new-document step; documents never read the fields themselves.
#include <QString>
#include <array>
#include <memory>
#include <string>

namespace kovis {
class ObjectCatalogue;
}

namespace kovis::gui {

struct HandOff {
    QString filePath;                                    // the HDF5 file
    std::string objectPath;                              // the selected record's path, catalogue bytes
    std::array<int, 3> bandNumbers{-1, -1, -1};          // red, green, blue; negative: absent
    std::array<std::string, 3> bandTexts;                // red, green, blue band texts, as chosen
    std::array<std::array<int, 5>, 3> bandRoles{};       // red, green, blue: five dimension roles
    std::shared_ptr<const ObjectCatalogue> catalogue;    // the handing tree's; empty once it closed
};

}  // namespace kovis::gui
