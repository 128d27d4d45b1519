/*
 * Fills a timeline core's picture slots with solid bitmaps, so a test can read one pixel of the
 * painted buffer and learn which piece was drawn there and in which look. The tests compare that
 * pixel with the same constants that the skin function uses, so changing a colour here keeps both
 * sides in step. The fixtures apply the skin first, then set the size, add frames and paint.
 */
#pragma once
// Flat-colour storyboard pictures for the timeline's tests: each look of a
// cell or track piece has its own colour, so a probe tells which was drawn.

#include "controls/widgets/timeline_core.h"
#include "flat_skin.h"

namespace zt::controls::testing {

inline constexpr raster::Color32 kFrameColor = kRed;
inline constexpr raster::Color32 kFrameSelColor = kBlue;
inline constexpr raster::Color32 kFrameMoveColor = kMagenta;
inline constexpr raster::Color32 kPanelColor = kGrey;
inline constexpr raster::Color32 kEffectColor = kGreen;
inline constexpr raster::Color32 kEffectSelColor = kYellow;
inline constexpr raster::Color32 kTrackColor = kCyan;
inline constexpr raster::Color32 kTrackDownColor = raster::color32(240, 140, 20);
inline constexpr raster::Color32 kTrackMoveColor = raster::color32(120, 60, 160);
// Used for TrackEnd1 alone. TrackEnd2 takes kTrackColor, so a probe can tell only the first of the
// two from the track's body.
inline constexpr raster::Color32 kEndColor = raster::color32(90, 40, 20);
inline constexpr raster::Color32 kAddColor = raster::color32(20, 90, 40);

inline void setFlatStoryBoardSkin(TTimeLineCore& t) {
  using SP = TStoryBoardPicture;
  const auto set = [&](SP p, int w, int h, raster::Color32 c) { t.SetStoryBoardPicture(p, flat(w, h, c)); };
  // Left, centre and right slices share one colour, so a probe gives the same answer whichever
  // slice it hits.
  for (SP p : {SP::FrameL, SP::FrameC, SP::FrameR}) set(p, 2, 60, kFrameColor);
  for (SP p : {SP::FrameSelL, SP::FrameSelC, SP::FrameSelR}) set(p, 2, 60, kFrameSelColor);
  for (SP p : {SP::FrameMoveL, SP::FrameMoveC, SP::FrameMoveR}) set(p, 2, 60, kFrameMoveColor);
  set(SP::FramePanL, 20, 22, kPanelColor);
  set(SP::FramePanC, 1, 22, kPanelColor);
  set(SP::FramePanR, 20, 22, kPanelColor);
  for (SP p : {SP::EffectL, SP::EffectC, SP::EffectR}) set(p, 2, 50, kEffectColor);
  for (SP p : {SP::EffectSelL, SP::EffectSelC, SP::EffectSelR}) set(p, 2, 50, kEffectSelColor);
  // These reuse the frame's colour for this look, so only the probe's position tells the two
  // apart.
  for (SP p : {SP::EffectMoveL, SP::EffectMoveC, SP::EffectMoveR}) set(p, 2, 58, kFrameMoveColor);
  for (SP p : {SP::EffectPanL, SP::EffectPanC, SP::EffectPanR}) set(p, 4, 16, kPanelColor);
  // All twelve icons are white: a probe shows that an icon is there, not which one or in what
  // state.
  for (SP p : {SP::StarNormal, SP::StarNormalMove, SP::StarNormalDown, SP::StarOn, SP::StarOnMove, SP::StarOnDown,
               SP::TextNormal, SP::TextNormalMove, SP::TextNormalDown, SP::TextOn, SP::TextOnMove, SP::TextOnDown}) {
    set(p, 12, 12, kWhite);
  }
  for (SP p : {SP::TrackLeft, SP::TrackCenter, SP::TrackRight, SP::TrackSplit}) set(p, 4, 18, kTrackColor);
  for (SP p : {SP::TrackLeftDown, SP::TrackCenterDown, SP::TrackRightDown, SP::TrackSplitDown}) {
    set(p, 4, 18, kTrackDownColor);
  }
  for (SP p : {SP::TrackLeftMove, SP::TrackCenterMove, SP::TrackRightMove, SP::TrackSplitMove}) {
    set(p, 4, 18, kTrackMoveColor);
  }
  set(SP::TrackEnd1, 6, 18, kEndColor);
  set(SP::TrackEnd2, 4, 18, kTrackColor);
  for (SP p : {SP::TrackAdd, SP::TrackAddMove, SP::TrackAddDown}) set(p, 18, 18, kAddColor);
  set(SP::TracksIcon, 10, 10, kWhite);
}

}  // namespace zt::controls::testing
