/*
 * Keeps one list of pictures and expands it three times, into an enum, a count and a table of
 * property names. As all three come from the same list in the same order, an enum value cast to
 * int is the index of its name, and the block's painting code indexes its picture array in the
 * same way. A picture is therefore added, removed or moved by changing the list alone.
 */
#pragma once
// The skin pictures of the storyboard block. The host sets each one through
// the timeline's property of the same name with "StoryBoard" in front
// ("StoryBoardFrameL"); "Bg" names the background and "Hint" the picture in
// the first placeholder cell.

#include <array>
#include <string_view>

namespace zt::controls {

// Each entry gives the enumerator first and then the ending of the property name, which differ
// only in the first two entries. The ending must be a string literal, because the name table joins
// it to its prefix by placing the two literals side by side. Each line except the last needs its
// closing backslash, or the list ends early.
#define ZT_STORYBOARD_PICTURES(X)                                                              \
  X(Background, "Bg") X(HintBitmap, "Hint")                                                    \
  X(FrameL, "FrameL") X(FrameC, "FrameC") X(FrameR, "FrameR")                                  \
  X(FrameSelL, "FrameSelL") X(FrameSelC, "FrameSelC") X(FrameSelR, "FrameSelR")                \
  X(FrameMoveL, "FrameMoveL") X(FrameMoveC, "FrameMoveC") X(FrameMoveR, "FrameMoveR")          \
  X(FramePanL, "FramePanL") X(FramePanC, "FramePanC") X(FramePanR, "FramePanR")                \
  X(EffectL, "EffectL") X(EffectC, "EffectC") X(EffectR, "EffectR")                            \
  X(EffectSelL, "EffectSelL") X(EffectSelC, "EffectSelC") X(EffectSelR, "EffectSelR")          \
  X(EffectMoveL, "EffectMoveL") X(EffectMoveC, "EffectMoveC") X(EffectMoveR, "EffectMoveR")    \
  X(EffectPanL, "EffectPanL") X(EffectPanC, "EffectPanC") X(EffectPanR, "EffectPanR")          \
  X(StarNormal, "StarNormal") X(StarNormalMove, "StarNormalMove")                              \
  X(StarNormalDown, "StarNormalDown") X(StarOn, "StarOn") X(StarOnMove, "StarOnMove")          \
  X(StarOnDown, "StarOnDown") X(TextNormal, "TextNormal") X(TextNormalMove, "TextNormalMove")  \
  X(TextNormalDown, "TextNormalDown") X(TextOn, "TextOn") X(TextOnMove, "TextOnMove")          \
  X(TextOnDown, "TextOnDown") X(IconOnEffects, "IconOnEffects")                                \
  X(TrackLeft, "TrackLeft") X(TrackCenter, "TrackCenter") X(TrackRight, "TrackRight")          \
  X(TrackSplit, "TrackSplit") X(TrackLeftDown, "TrackLeftDown")                                \
  X(TrackCenterDown, "TrackCenterDown") X(TrackRightDown, "TrackRightDown")                    \
  X(TrackSplitDown, "TrackSplitDown") X(TrackLeftMove, "TrackLeftMove")                        \
  X(TrackCenterMove, "TrackCenterMove") X(TrackRightMove, "TrackRightMove")                    \
  X(TrackSplitMove, "TrackSplitMove") X(TrackEnd1, "TrackEnd1") X(TrackEnd2, "TrackEnd2")      \
  X(TrackAdd, "TrackAdd") X(TrackAddMove, "TrackAddMove") X(TrackAddDown, "TrackAddDown")      \
  X(TracksIcon, "TracksIcon")

// The values run from 0 without gaps, as array indexes need.
enum class TStoryBoardPicture {
// Each helper macro is undefined right after its use, so that it does not reach the files that
// include this header.
#define ZT_PICTURE_ENUM(name, suffix) name,
  ZT_STORYBOARD_PICTURES(ZT_PICTURE_ENUM)
#undef ZT_PICTURE_ENUM
};

// Every entry adds +1, so three entries would give 0 +1 +1 +1 = 3. The result is a constant and
// can size an array.
inline constexpr int kStoryBoardPictureCount = 0
#define ZT_PICTURE_COUNT(name, suffix) +1
    ZT_STORYBOARD_PICTURES(ZT_PICTURE_COUNT)
#undef ZT_PICTURE_COUNT
    ;

// The timeline's property name of each picture ("StoryBoardFrameL"), in the
// order of TStoryBoardPicture.
inline constexpr std::array<std::string_view, kStoryBoardPictureCount> kStoryBoardPictureNames = {
#define ZT_PICTURE_NAME(name, suffix) "StoryBoard" suffix,
    ZT_STORYBOARD_PICTURES(ZT_PICTURE_NAME)
#undef ZT_PICTURE_NAME
};

}  // namespace zt::controls
