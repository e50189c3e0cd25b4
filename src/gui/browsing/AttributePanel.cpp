/*
 * Shows the report of one HDF5 object in a dock, a short rest after the selection last moved.
 * follow() records the request and restarts a single-shot timer, whose timeout runs showNow() to
 * open the file and fill the text. showText() fills it directly and drops a waiting request.
 * m_pending tells whether the recorded object is still to be read, so the stored paths can be
 * ahead of the text on screen.
 */
#include "gui/browsing/AttributePanel.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/catalogue/ObjectReport.h"
#include "core/dataset/ReadFailure.h"
#include "gui/framework/MainFrame.h"
#include "gui/framework/Paths.h"

namespace kovis::gui {

AttributePanel* AttributePanel::Of(CMainFrame* frame) {
    if (!frame) return nullptr;
    // The name must equal the one the constructor sets, or each call would dock another panel. The
    // frame is the parent and owns it.
    if (auto* panel = frame->findChild<AttributePanel*>(QStringLiteral("attributePanel"), Qt::FindDirectChildrenOnly))
        return panel;
    auto* panel = new AttributePanel(frame);
    frame->addDockWidget(Qt::RightDockWidgetArea, panel);
    frame->resizeDocks({panel}, {340}, Qt::Horizontal);
    frame->addViewMenuAction(panel->toggleViewAction());
    return panel;
}

AttributePanel::AttributePanel(QWidget* parent) : QDockWidget(QStringLiteral("属性情報"), parent) {
    setObjectName(QStringLiteral("attributePanel"));
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea);
    toggleViewAction()->setText(QStringLiteral("属性パネル"));
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(4, 2, 4, 4);
    auto* top = new QHBoxLayout;
    m_caption = new QLabel(body);
    m_caption->setObjectName(QStringLiteral("attributeCaption"));
    m_caption->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_caption->setMinimumWidth(40);
    // An ignored width hint lets a long caption be cut instead of widening the dock; the tooltip
    // carries the full text.
    m_caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* window = new QToolButton(body);
    window->setObjectName(QStringLiteral("attributeWindow"));
    window->setText(QStringLiteral("ウィンドウで開く"));
    window->setToolTip(QStringLiteral("この属性情報を別のウィンドウに表示します (表示 > 属性情報)"));
    connect(window, &QToolButton::clicked, this, &AttributePanel::openWindow);
    top->addWidget(m_caption, 1);
    top->addWidget(window);
    layout->addLayout(top);
    m_text = new QPlainTextEdit(body);
    m_text->setObjectName(QStringLiteral("attributeText"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_text->setPlaceholderText(QStringLiteral("ファイルツリーでオブジェクトを選ぶと、その属性と格納方法を表示します"));
    layout->addWidget(m_text, 1);
    setWidget(body);
    m_rest = new QTimer(this);
    m_rest->setSingleShot(true);
    m_rest->setInterval(kRestMilliseconds);
    connect(m_rest, &QTimer::timeout, this, &AttributePanel::showNow);
}

void AttributePanel::follow(const QString& filePath, const std::string& objectPath, const QString& caption) {
    // An object already shown is not read again; one still waiting restarts its delay.
    if (filePath == m_filePath && objectPath == m_objectPath && !m_pending) return;
    m_filePath = filePath;
    m_objectPath = objectPath;
    m_pendingCaption = caption;
    m_pending = true;
    // Starting a running timer begins the interval anew: with A at 0 ms and B at 100 ms, only B is
    // read, at about 250 ms.
    m_rest->start();
}

void AttributePanel::showText(const QString& filePath, const std::string& objectPath, const QString& caption,
                              const QString& text) {
    // A request left waiting would overwrite this text when the timer ran out.
    m_rest->stop();
    m_pending = false;
    m_filePath = filePath;
    m_objectPath = objectPath;
    m_caption->setText(caption);
    m_caption->setToolTip(caption);
    m_text->setPlainText(text);
}

void AttributePanel::showNow() {
    m_rest->stop();
    if (!m_pending) return;
    // Cleared before the read, so a failed object is not tried again until another is selected or
    // forget() is called.
    m_pending = false;
    m_caption->setText(m_pendingCaption);
    m_caption->setToolTip(m_pendingCaption);
    try {
        hdf::HdfFile file = hdf::HdfFile::Open(m_filePath.toStdString());
        m_text->setPlainText(DecodeUserText(ObjectReport(file, m_filePath.toStdString(), m_objectPath)));
    } catch (const hdf::HdfError& error) {
        // The panel only follows the selection: a failure is said here, without a message box.
        const ReadFailure failure = DescribeReadFailure(error);
        // A cancelled read leaves the text empty, which brings back the placeholder.
        m_text->setPlainText(failure.cancelled ? QString() : DecodeUserText(ReadFailureText(failure)));
    }
}

QString AttributePanel::text() const { return m_text->toPlainText(); }

QString AttributePanel::caption() const { return m_caption->text(); }

}  // namespace kovis::gui
