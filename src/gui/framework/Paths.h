#pragma once
#include <QString>
#include <string>

namespace kovis::gui {

// File names cross into the core as the bytes the file system uses.
std::string ToCorePath(const QString& path);
QString FromCorePath(const std::string& path);

// A name shown to the user from bytes the user wrote: UTF-8, or Shift-JIS when not valid UTF-8.
QString DecodeUserText(const std::string& bytes);

}  // namespace kovis::gui
