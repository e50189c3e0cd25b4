// Placeholder translation unit so the GUI library exists before its first class lands.
namespace kovis::gui { int GuiLibraryVersion() { return 1; } }
