/*
 * Builds the row of text buttons for the plot windows and saves a widget's picture as PNG. The
 * constructor only creates the actions; nothing here connects them, so the owning window must do
 * so.
 */
#include "gui/plots/PlotToolBar.h"

#include <QAction>
#include <QBuffer>
#include <QPixmap>

#include "core/io/SafeFileWriter.h"

#include "core/strings/Messages.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ModalQuestions.h"

namespace kovis::gui {

PlotToolBar::PlotToolBar(QWidget* parent, bool withWholeRange) : QToolBar(parent) {
    setObjectName(QStringLiteral("plotTools"));
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    logY = addAction(QStringLiteral("Log Y"));
    logY->setObjectName(QStringLiteral("logY"));
    logY->setCheckable(true);
    logY->setToolTip(QStringLiteral("縦軸を対数目盛にする"));
    // Without this branch `wholeRange` stays null, so users of the bar must check it before
    // connecting.
    if (withWholeRange) {
        wholeRange = addAction(QStringLiteral("全体"));
        wholeRange->setObjectName(QStringLiteral("wholeRange"));
        wholeRange->setToolTip(QStringLiteral("全範囲を表示する (Home)"));
    }
    addSeparator();
    savePng = addAction(QStringLiteral("PNG保存..."));
    savePng->setObjectName(QStringLiteral("savePng"));
    saveCsv = addAction(QStringLiteral("CSV保存..."));
    saveCsv->setObjectName(QStringLiteral("saveCsv"));
}

void SaveWidgetPng(QWidget* widget) {
    FileRequest request;
    request.owner = widget;
    request.filters = {QStringLiteral("PNG Files (*.png)"), QStringLiteral("All Files (*.*)")};
    request.defaultSuffix = QStringLiteral("png");
    request.initialName = QStringLiteral("*.png");
    std::optional<QString> path = Questions().saveFileName(request);
    if (!path) return;
    // Through a temporary file, as every save: a failed write never leaves a truncated picture.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Stands as the reason when encoding the picture fails: the `||` then skips
    // WriteFileAtomically, which would otherwise receive `error` to fill.
    std::string error = "PNG";
    // The widget is grabbed only after the file dialog has returned, so the picture shows its
    // state at that moment.
    if (!widget->grab().save(&buffer, "PNG") ||
        !WriteFileAtomically(path->toStdString(), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), &error))
        ShowMessage(msg::kSaveFailed, {*path, QString::fromStdString(error)});
}

}  // namespace kovis::gui
