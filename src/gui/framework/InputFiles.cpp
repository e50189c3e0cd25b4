#include "gui/framework/InputFiles.h"

#include <QObject>

#include "core/io/SafeFileWriter.h"

namespace kovis::gui {
namespace {

// Holds the guard as a child of its owner, so it ends with the owner.
class InputFileHolder : public QObject {
public:
    InputFileHolder(QObject* owner, const std::string& path) : QObject(owner), m_guard(path) {}

private:
    InputFileGuard m_guard;
};

}  // namespace

void ProtectInputFile(QObject* owner, const std::string& path) { new InputFileHolder(owner, path); }

}  // namespace kovis::gui
