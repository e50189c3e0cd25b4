#pragma once
// The screen processing commands of an image view (menu "画面"): Stretch (32791), Filtering
// (32792), the median (32801) and the band ratio (32793). Each runs its dialog (the median has
// none); on OK the view takes its undo snapshot, the operation writes the display picture from
// the undo picture, and the view repaints. Cancel changes nothing.

namespace kovis::gui {

class CImageView;

void RunStretchCommand(CImageView& view);
void RunFilteringCommand(CImageView& view);
void RunMedianCommand(CImageView& view);
void RunBandRatioCommand(CImageView& view);

}  // namespace kovis::gui
