/*
 * Edits the linear stretch of each colour channel against its histogram and yields look-up tables.
 * m_ranges holds the ranges of all channels, while m_edits is the working copy for the channel
 * shown. Text edits reach m_edits through readValues and marker drags through takeMouseValue;
 * storeEdits then carries it into m_ranges, which must happen before the channel changes or tables
 * are made. The histogram depends on m_channel and m_except0 and is counted again after either is
 * changed by a button or the check box. OK and AUTO build the tables from m_ranges, whereas
 * Equalize builds them from the picture and bypasses the edits.
 */
#include "gui/processing/CStretchDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "gui/dataset/RegionDialog.h"
#include "gui/image/WaitCursor.h"
#include "gui/processing/DialogFields.h"
#include "gui/processing/DialogUnits.h"
#include "gui/processing/StretchPainting.h"
#include "core/processing/StretchTables.h"

namespace kovis::gui {
namespace {

constexpr int kHistogramFrame = 107, kMarkerStrip = 118, kColourBar = 108;
constexpr int kInputLower = 113, kInputUpper = 114, kOutputLower = 115, kOutputUpper = 116;
constexpr int kButtonLeft = 278, kButtonWidth = 38, kButtonHeight = 14;

// The right and bottom edges are one past the last pixel, unlike QRect::right() and bottom(): x =
// 10 with width 20 gives 30, not 29.
FrameRect RectOf(const QWidget* frame) {
    const QRect g = frame->geometry();
    return {g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
}

// Every pixel has equal blue, green and red bytes.
bool IsGrey(const ConstPixelPlane& picture) {
    for (int row = 0; row < picture.height; ++row) {
        const std::uint8_t* pixel = picture.bufferRow(row);
        for (int x = 0; x < picture.width; ++x, pixel += 3)
            if (pixel[0] != pixel[1] || pixel[1] != pixel[2]) return false;
    }
    return picture.bits != nullptr;
}

}  // namespace

CStretchDlg::CStretchDlg(ConstPixelPlane picture, const StretchRanges& ranges, QWidget* parent)
    : QDialog(parent), m_picture(picture), m_ranges(ranges) {
    setObjectName(QStringLiteral("103"));
    setWindowTitle(QStringLiteral("Stretch"));
    buildControls();
    // A grey picture starts on ALL: a stretch of one channel alone would tint it.
    m_channel = IsGrey(m_picture) ? kAllChannels : 0;
    // Needs m_channel to be settled. For "ALL" the edits hold fixed values that belong to no
    // channel, which is why they are disabled and storeEdits ignores them.
    m_edits = m_channel == kAllChannels ? kAllChannelEdits : StretchEdits::Of(m_ranges, m_channel);
    for (QLineEdit* edit : {m_inputLower, m_inputUpper, m_outputLower, m_outputUpper})
        edit->setEnabled(m_channel != kAllChannels);
    countHistogram();
    showValues();
}

// `top` is in dialog units, which DialogUnits converts to pixels by the dialog's font.
// Auto-default is off so that Enter stays with OK.
QPushButton* CStretchDlg::makeButton(int id, const QString& text, int top) {
    const DialogUnits units(font());
    auto* button = new QPushButton(text, this);
    NameControl(button, id);
    button->setAutoDefault(false);
    button->setGeometry(units.rect(kButtonLeft, top, kButtonWidth, kButtonHeight));
    return button;
}

void CStretchDlg::buildControls() {
    const DialogUnits units(font());
    // Everything is placed by fixed coordinates without a layout, so the dialog cannot be resized.
    setFixedSize(units.size(323, 172));

    // The frames draw nothing themselves. They keep a control number and a rectangle, which
    // frameRect passes to the painting and mouse code.
    const auto frame = [&](int id, QRect rect) {
        auto* widget = new QWidget(this);
        NameControl(widget, id);
        widget->setGeometry(rect);
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);  // the dialog paints and takes the mouse
        return widget;
    };
    m_histogramFrame = frame(kHistogramFrame, units.rect(8, 4, 257, 101));
    m_markerStrip = frame(kMarkerStrip, units.rect(1, 105, 271, 15));
    // A hidden widget keeps its geometry, so the rectangle stays usable.
    m_markerStrip->hide();  // only the hit-test and repaint rectangle
    m_colourBar = frame(kColourBar, units.rect(9, 120, 256, 10));

    const auto group = [&](const QString& title, int left, int lowerId, int upperId, QLineEdit*& lower,
                           QLineEdit*& upper) {
        // The edits are children of the dialog, not of the box, so all coordinates share one
        // origin. The box is created first because later siblings lie above earlier ones.
        auto* box = new QGroupBox(title, this);
        box->setGeometry(units.rect(left, 134, 125, 32));
        lower = MakeNumberEdit(lowerId, this, 4);
        upper = MakeNumberEdit(upperId, this, 4);
        lower->setGeometry(units.rect(left + 8, 148, 40, 12));
        upper->setGeometry(units.rect(left + 77, 148, 40, 12));
        for (QLineEdit* edit : {lower, upper}) edit->installEventFilter(this);
    };
    group(QStringLiteral("Input Range"), 8, kInputLower, kInputUpper, m_inputLower, m_inputUpper);
    group(QStringLiteral("OUT Range"), 140, kOutputLower, kOutputUpper, m_outputLower, m_outputUpper);

    QPushButton* ok = makeButton(1, QStringLiteral("OK"), 4);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CStretchDlg::accept);
    m_cancel = makeButton(2, QStringLiteral("ｷｬﾝｾﾙ"), 20);
    connect(m_cancel, &QPushButton::clicked, this, &CStretchDlg::reject);
    connect(makeButton(109, QStringLiteral("3sigma"), 40), &QPushButton::clicked, this, &CStretchDlg::onThreeSigma);
    connect(makeButton(213, QStringLiteral("AUTO"), 56), &QPushButton::clicked, this, &CStretchDlg::onAuto);
    connect(makeButton(119, QStringLiteral("Equalize"), 72), &QPushButton::clicked, this, &CStretchDlg::onEqualize);
    // The index in this table is the channel number passed to onChannel, so the order blue, green,
    // red, all is fixed. The buttons stand 16 units apart, at 92, 108, 124 and 140.
    const std::pair<int, const char*> channels[] = {{112, "BLUE"}, {111, "GREEN"}, {110, "RED"}, {117, "ALL"}};
    for (int c = 0; c < 4; ++c) {
        QPushButton* button = makeButton(channels[c].first, QString::fromLatin1(channels[c].second), 92 + 16 * c);
        connect(button, &QPushButton::clicked, this, [this, c] { onChannel(c); });
    }
    m_except0Box = new QCheckBox(QStringLiteral("Except0"), this);
    NameControl(m_except0Box, 1057);
    m_except0Box->setGeometry(units.rect(kButtonLeft, 157, kButtonWidth + 4, 12));
    // `clicked` is not sent by setChecked, so showValues can set the box without starting
    // onExcept0.
    connect(m_except0Box, &QCheckBox::clicked, this, &CStretchDlg::onExcept0);
}

FrameRect CStretchDlg::frameRect(int id) const {
    switch (id) {
    case kHistogramFrame: return RectOf(m_histogramFrame);
    case kMarkerStrip: return RectOf(m_markerStrip);
    // Every id other than the histogram and the marker strip gives the colour bar.
    default: return RectOf(m_colourBar);
    }
}

// The edits are read in the order upper before lower, input before output; the first that does
// not read stops the reading with its prompt.
bool CStretchDlg::readValues() {
    // Read into a local first: if any edit fails, m_edits and m_except0 both keep their former
    // values.
    StretchEdits read;
    const std::pair<QLineEdit*, int StretchEdits::*> fields[] = {{m_inputUpper, &StretchEdits::inputUpper},
                                                                 {m_inputLower, &StretchEdits::inputLower},
                                                                 {m_outputUpper, &StretchEdits::outputUpper},
                                                                 {m_outputLower, &StretchEdits::outputLower}};
    // A prompt takes the focus from the edit. Without this flag eventFilter would see an edit
    // being left and read the values again while the first prompt is still open.
    m_reading = true;
    for (const auto& [edit, member] : fields) {
        std::optional<int> value = TakeIntegerFieldInRange(edit, 0, 255, this);
        if (!value) {
            m_reading = false;
            return false;
        }
        read.*member = *value;
    }
    m_reading = false;
    m_edits = read;
    m_except0 = m_except0Box->isChecked();
    return true;
}

// Overwrites the texts, so anything typed but not yet read is lost; callers that want to keep it
// call readValues first.
void CStretchDlg::showValues() {
    m_inputUpper->setText(QString::number(m_edits.inputUpper));
    m_inputLower->setText(QString::number(m_edits.inputLower));
    m_outputUpper->setText(QString::number(m_edits.outputUpper));
    m_outputLower->setText(QString::number(m_edits.outputLower));
    m_except0Box->setChecked(m_except0);
}

void CStretchDlg::storeEdits() {
    // With "ALL" shown, m_edits belongs to no channel and storing it would replace real ranges.
    if (m_channel != kAllChannels) m_edits.storeInto(m_ranges, m_channel);
}

void CStretchDlg::countHistogram() {
    WaitCursor wait;
    m_histogram = CountHistogram(m_picture, m_channel, m_except0);
}

// The markers alone depend on m_edits, so the histogram need not be redrawn when a value changes.
void CStretchDlg::repaintMarkers() { update(m_markerStrip->geometry()); }

void CStretchDlg::accept() {
    if (!readValues()) return;
    WaitCursor wait;
    // Stores the channel on show before the tables are made; the other channels were stored when
    // they were left.
    storeEdits();
    m_lut = LinearTables(m_ranges);
    QDialog::accept();
}

// Replaces the ranges with computed ones and shows the result for the current channel. The edits
// are read first, so one that does not read stops the calculation and, through the false result,
// AUTO as well.
bool CStretchDlg::threeSigma() {
    if (!readValues()) return false;
    storeEdits();
    {
        // The inner block ends the wait cursor's scope as soon as the ranges are computed.
        WaitCursor wait;
        SetThreeSigmaRanges(m_picture, m_except0, m_ranges);
    }
    m_edits = m_channel == kAllChannels ? kIdentityEdits : StretchEdits::Of(m_ranges, m_channel);
    countHistogram();
    showValues();
    update();
    return true;
}

void CStretchDlg::onThreeSigma() { threeSigma(); }

void CStretchDlg::onAuto() {
    // accept reads the edits again, which showValues has just filled with the new ranges. With
    // "ALL" shown nothing is stored, and the tables come straight from the computed m_ranges.
    if (threeSigma()) accept();
}

// The tables come from the histograms alone: the edits are not read, and every channel's ranges
// become the identity.
void CStretchDlg::onEqualize() {
    {
        WaitCursor wait;
        m_lut = EqualizationTables(m_picture);
    }
    m_ranges = StretchRanges::Identity();
    // The base class is called directly: CStretchDlg::accept would replace the equalization tables
    // with linear ones.
    QDialog::accept();
}

// Reads no edit: the histogram is counted again and the edits are set back to m_edits.
void CStretchDlg::onExcept0() {
    m_except0 = m_except0Box->isChecked();
    countHistogram();
    showValues();
    update();
}

void CStretchDlg::onChannel(int channel) {
    if (!readValues()) return;
    // Must run while m_channel still names the old channel. Going from blue to red, the edits are
    // first stored as blue's ranges, and only then are red's loaded; the other way round blue's
    // values would land in red.
    storeEdits();
    m_channel = channel;
    const bool single = channel != kAllChannels;
    m_edits = single ? StretchEdits::Of(m_ranges, channel) : kAllChannelEdits;
    countHistogram();
    for (QLineEdit* edit : {m_inputLower, m_inputUpper, m_outputLower, m_outputUpper}) edit->setEnabled(single);
    showValues();
    update();
}

void CStretchDlg::onEditLeft() {
    if (readValues()) repaintMarkers();
}

// Leaving an edit for another control of the dialog reads the values; a prompt or another
// window taking the focus, or the way to the cancel button, does not.
bool CStretchDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && !m_reading) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool elsewhere = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
        // When FocusOut arrives, focusWidget already names the control that gains the focus.
        // Leaving out the cancel button lets the user give up with an unreadable edit without
        // being prompted.
        if (!elsewhere && QApplication::focusWidget() != m_cancel) onEditLeft();
    }
    // The event is passed on and not consumed, so the edit still handles its own loss of focus.
    return QDialog::eventFilter(watched, event);
}

void CStretchDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintHistogram(painter, frameRect(kHistogramFrame), m_histogram, m_channel, m_except0);
    PaintColourBar(painter, frameRect(kColourBar), m_channel);
    // Painted last, so the markers lie over the histogram and the colour bar. "ALL" has no range
    // of its own and shows none.
    if (m_channel != kAllChannels) PaintMarkers(painter, frameRect(kHistogramFrame), frameRect(kColourBar), m_edits);
}

// Converts the pixel to a level by the colour bar's scale and gives it to the marker named by
// m_dragMode, which must be set before. Only m_edits and the texts change; m_ranges follows at the
// next storeEdits.
void CStretchDlg::takeMouseValue(int x) {
    const int value = LevelScale::OfFrame(frameRect(kColourBar)).valueAt(x);
    TakeMarkerValue(m_dragMode, value, m_edits);
    showValues();
    repaintMarkers();
}

void CStretchDlg::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    const FrameRect strip = frameRect(kMarkerStrip);
    if (event->button() != Qt::LeftButton || m_channel == kAllChannels || !strip.contains(p.x(), p.y())) {
        QDialog::mousePressEvent(event);
        return;
    }
    // Chosen before takeMouseValue, which relies on it. The press itself already moves the marker
    // to the pointer, without any drag.
    m_dragMode = ChooseMarker(strip, LevelScale::OfFrame(frameRect(kColourBar)), m_edits, p.x(), p.y());
    takeMouseValue(p.x());
}

void CStretchDlg::mouseMoveEvent(QMouseEvent* event) {
    // Only x counts. Qt keeps sending moves to the widget that was pressed while the button is
    // held, so a drag goes on outside the strip.
    if (m_dragMode != kDragNone && m_channel != kAllChannels) takeMouseValue(event->position().toPoint().x());
    QDialog::mouseMoveEvent(event);
}

void CStretchDlg::mouseReleaseEvent(QMouseEvent* event) {
    // Ends the drag without storing: the value is already in m_edits and in the texts, where the
    // next readValues finds it.
    if (event->button() == Qt::LeftButton) m_dragMode = kDragNone;
    QDialog::mouseReleaseEvent(event);
}

}  // namespace kovis::gui
