// The document types of the viewer: the one place that lists them. Each row names the document
// class, the view class and the command that opens it. A type whose classes do not exist yet has
// empty factories: its command stays disabled and choosing it in the new-document dialog opens
// nothing. To add a type, include its headers and fill in its factories.
#include "gui/shell/DocumentTypes.h"

#include "gui/bands/CDisplayBandDefDlg.h"
#include "gui/bands/CDisplayBandDlg.h"
#include "gui/catalogue/CFileViewView.h"
#include "gui/catalogue/ColourBandDialogs.h"
#include "gui/catalogue/CMetaDataDoc.h"
#include "gui/catalogue/CTLView.h"
#include "gui/catalogue/CVDataDoc.h"
#include "gui/catalogue/CVGroupListDoc.h"
#include "gui/catalogue/CVGroupView.h"
#include "gui/framework/CommandIds.h"
#include "gui/framework/DocTemplate.h"
#include "gui/image/CFColorDoc.h"
#include "gui/image/CFColorKOVISDoc.h"
#include "gui/image/CImageDoc.h"
#include "gui/image/CImageView.h"
#include "gui/table/CSDataDoc.h"
#include "gui/table/CSDataView.h"

namespace kovis::gui {

std::vector<DocTemplate*> CreateDocumentTypes() {
    return {
        // 1: imager product, CFColorKOVISDoc shown by CImageView.
        new DocTemplate(1, QStringLiteral("CFColorKOVISDoc"), cmd::kOpenImagerProduct, MakeDocument<CFColorKOVISDoc>(),
                        MakeView<CImageView>()),
        // 2: dataset table, CSDataDoc shown by CSDataView.
        new DocTemplate(2, QStringLiteral("CSDataDoc"), cmd::kOpenTable, MakeDocument<CSDataDoc>(), MakeView<CSDataView>()),
        // 3: metadata text window, reached only through the new-document command.
        new DocTemplate(3, QStringLiteral("CMetaDataDoc"), 0, MakeDocument<CMetaDataDoc>(), MakeView<CFileViewView>()),
        // 4: colour composite, CFColorDoc shown by CImageView.
        new DocTemplate(4, QStringLiteral("CFColorDoc"), cmd::kOpenComposite, MakeDocument<CFColorDoc>(),
                        MakeView<CImageView>()),
        // 5: single-dataset image, CImageDoc shown by CImageView.
        new DocTemplate(5, QStringLiteral("CImageDoc"), cmd::kOpenImage, MakeDocument<CImageDoc>(), MakeView<CImageView>()),
        // 6: list window, reached only through the new-document command.
        new DocTemplate(6, QStringLiteral("CVDataDoc"), 0, MakeDocument<CVDataDoc>(), MakeView<CTLView>()),
        // 7: file tree, opened by 57601 after the file dialog.
        new DocTemplate(7, QStringLiteral("CVGroupListDoc"), cmd::kFileOpen, MakeDocument<CVGroupListDoc>(),
                        MakeView<CVGroupView>()),
    };
}

void InstallColourDialogs() {
    ColourDialogs().chooseFromDefinitionFiles = ChooseFromDefinitionFiles;
    ColourDialogs().chooseFromBandList = ChooseFromBandList;
}

}  // namespace kovis::gui
