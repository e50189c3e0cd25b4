#pragma once
#include <QString>
#include <memory>

#include "core/catalogue/ObjectCatalogue.h"
#include "gui/framework/Document.h"

namespace kovis::gui {

// A document holding a tree of records (the catalogue of one file) with a caption and the file's
// path. Its new-document step takes the path from the hand-off state and loads the tree.
class CTTDoc : public Document {
    Q_OBJECT
public:
    bool onNewDocument(const HandOff& handOff) override;
    bool canOpenAnotherWindow() const override { return true; }
    bool hasContentToSave() const override { return false; }
    // The load step; the generic tree loads nothing. False when the source cannot be read at
    // all (the step has said why) or the user cancelled the load: then no window opens.
    virtual bool LoadContents() { return true; }

    // Shared so that the application's reference can observe the end of its life, never owned
    // by anything but this document.
    std::shared_ptr<ObjectCatalogue> m_catalogue = std::make_shared<ObjectCatalogue>();
    QString m_strCaption;
    QString m_strFile;
};

}  // namespace kovis::gui
