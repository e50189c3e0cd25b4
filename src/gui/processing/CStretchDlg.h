#pragma once
// The stretch and look-up table editor (dialog 103, "Stretch"): the histogram of one channel of
// the displayed picture, its colour bar and four markers that set, per channel, the linear
// mapping of an input range onto an output range. OK yields three tables of 256 levels.
#include <QDialog>
#include <array>

#include "core/image/PixelPlane.h"
#include "core/processing/Histogram.h"
#include "gui/processing/StretchGeometry.h"
#include "core/processing/StretchRanges.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace kovis::gui {

class CStretchDlg : public QDialog {
    Q_OBJECT
public:
    // `picture` is the view's display picture; it must outlive the dialog and stay unchanged.
    // The dialog opens on the blue channel with the given ranges.
    CStretchDlg(ConstPixelPlane picture, const StretchRanges& ranges, QWidget* parent = nullptr);

    // After OK, AUTO or Equalize: the tables, and the ranges as the view keeps them.
    const StretchLut& lut() const { return m_lut; }
    const StretchRanges& ranges() const { return m_ranges; }

    int channel() const { return m_channel; }  // 0 blue, 1 green, 2 red, 3 all
    const StretchEdits& edits() const { return m_edits; }
    const ChannelHistogram& histogram() const { return m_histogram; }
    DragMode dragMode() const { return m_dragMode; }
    // The frames' rectangles in client pixels: histogram 107, marker strip 118, colour bar 108.
    FrameRect frameRect(int id) const;

    void accept() override;  // OK: the linear tables

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    QPushButton* makeButton(int id, const QString& text, int top);

    bool readValues();   // the four edits, each 0..255; false (after the prompt) otherwise
    void showValues();   // the four edits from m_edits
    void storeEdits();   // into the ranges of the shown channel; nothing for "ALL"
    void countHistogram();
    void repaintMarkers();

    bool threeSigma();   // the "3sigma" button; false when an edit did not read
    void onThreeSigma();
    void onEqualize();
    void onAuto();
    void onExcept0();
    void onChannel(int channel);
    void onEditLeft();
    void takeMouseValue(int x);

    ConstPixelPlane m_picture;
    StretchRanges m_ranges;
    StretchLut m_lut{};
    int m_channel = kAllChannels;
    ChannelHistogram m_histogram;
    DragMode m_dragMode = kDragNone;
    StretchEdits m_edits;
    bool m_except0 = false;
    bool m_reading = false;  // a prompt is up: focus changes are not edits being left

    QWidget *m_histogramFrame = nullptr, *m_markerStrip = nullptr, *m_colourBar = nullptr;
    QLineEdit *m_inputLower = nullptr, *m_inputUpper = nullptr, *m_outputLower = nullptr, *m_outputUpper = nullptr;
    QCheckBox* m_except0Box = nullptr;
    QPushButton* m_cancel = nullptr;
};

}  // namespace kovis::gui
