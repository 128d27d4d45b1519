// The music bar of the storyboard block: the tracks laid out against the
// slides' timing, painted under the cells, and selected from code.

#include <algorithm>
#include <filesystem>

#include "controls/widgets/storyboard_block.h"
#include "controls/widgets/timeline_core.h"

namespace zt::controls {

using raster::Bitmap32;
using raster::IntRect;
using SP = TStoryBoardPicture;

// Measuring and drawing both take the font from here, so that the measured widths fit the drawn
// text.
TextFont musicBarFont() { return TextFont{"Arial", 9, true}; }

// Walks the slides once and gives each track the width of the slides that its length covers. The
// position in the slides, the part that comes next and any unused remainder carry over from track
// to track, so the tracks must be laid out in order from the first. Without frames the tracks keep
// their former positions.
void LayoutMusicTracks(const TFrameList& frames, TTrackList& tracks, const TMusicSpans& spans, bool LumaretProMode) {
  const int n = frames.Count();
  if (n == 0) return;
  int i = 0;
  bool slideNext = true;
  std::int64_t D = 0;  // carried remainder, ms
  float R = 0;         // its width
  float x = -spans.OB;
  for (int t = 0; t < tracks.Count(); ++t) {
    TMusicTrack& track = *tracks.GetTrack(t);
    const std::int64_t L = track.usedLength();
    std::int64_t p = 0;
    float w = 0;
    // One part of `span` pixels and `d` ms; true when it ended the track.
    const auto part = [&](float span, std::int64_t d) {
      const std::int64_t before = p;
      p += d;
      if (p <= L) {
        w += span;
        return p == L;
      }
      // Splits the part where the track ends. With 100 pixels for 4000 ms and 1000 ms of track
      // left, the track gets 25 pixels, and 75 pixels for 3000 ms carry over to the next one.
      w += span * float(L - before) / float(d);
      R = span * float(p - L) / float(d);
      D = p - L;
      return true;
    };
    while (i < n) {
      // What the previous track left of a part is used up before a new part is begun.
      if (D > 0) {
        const std::int64_t before = p;
        p += D;
        if (p <= L) {
          w += R;
          D = 0;
          // slideNext is true when the remainder came from a transition or from a whole cell,
          // which finishes the frame. After a slide's remainder it is false, and the same frame
          // still has its transition to lay out.
          if (slideNext) ++i;
          if (p == L) break;
          if (i >= n) break;
        } else {
          // The track ends inside the remainder, which is split again. D has to change last,
          // because both widths are divided by its old value.
          w += R * float(L - before) / float(D);
          R = R * float(p - L) / float(D);
          D = p - L;
          break;
        }
      }
      const TFrame& f = *frames.GetFrame(i);
      if (LumaretProMode) {
        const TFrame* previous = frames.GetFrame(i - 1);
        // The previous frame's transition time is taken off: a slide of 5000 ms after a transition
        // of 1000 ms counts 4000 ms over the whole cell. The first frame has no previous one and
        // counts in full.
        const std::int64_t d = std::int64_t(f.Duration) - (previous ? previous->EffectDuration : 0);
        if (part(spans.C, d)) {
          if (p == L) ++i;
          break;
        }
      } else {
        if (slideNext) {
          slideNext = false;
          if (part(spans.SS, f.Duration)) break;
        }
        slideNext = true;
        if (part(spans.ES, f.EffectDuration)) {
          // An exact end leaves no remainder, so the frame is finished here; otherwise the next
          // track would cover it again. When a remainder is left, the index moves on once that is
          // used up.
          if (p == L) ++i;
          break;
        }
      }
      ++i;
    }
    track.PaintX = x;
    track.PaintW = w;
    // False when the slides ran out before the track did. A track reached after the last slide
    // gets width 0 at the place where the previous one ended.
    track.IsFullShow = p >= L;
    x += w;
  }
}

void TStoryBoardBlock::LayoutMusicTracks() {
  const TStoryBoardGeometry g = geometry();
  TMusicSpans spans;
  // The two spans add up to one cell width, so the tracks stay in step with the cells: FW 219, EW
  // 49 and borders of 4 give 227 + 49 = 276.
  spans.SS = float(g.FW + 2 * g.OB);
  spans.ES = float(g.EW + 2 * g.LR - 2 * g.OB);
  spans.C = spans.SS + spans.ES;
  spans.OB = float(g.OB);
  controls::LayoutMusicTracks(FParent->FrameList(), FParent->TrackList(), spans, FParent->LumaretProMode);
}

// Cuts characters from the end until the name and its dots fit with 8 pixels to spare. At least
// one character stays, so in a very narrow box the result can still be too wide.
std::string shortenTrackName(TextPainter& text, const TextFont& font, std::string name, int boxWidth) {
  int tw = text.measure(font, name).width;
  if (boxWidth >= tw + 4) return name;
  name += "...";
  tw = text.measure(font, name).width;
  // Whole UTF-8 characters go, the one just before the "...".
  const auto characters = [](const std::string& s) {
    return std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
  };
  while (characters(name) > 4 && tw > boxWidth - 8) {
    // Steps back from the dots over UTF-8 continuation bytes to the first byte of the last
    // character, so that a character of several bytes goes as a whole.
    std::size_t cut = name.size() - 3;
    do --cut;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80);
    name.erase(cut, name.size() - 3 - cut);
    tw = text.measure(font, name).width;
  }
  // The text without its "...", trimmed, and the "..." again.
  name.resize(name.size() - 3);
  const auto notBlank = [](char c) { return c != ' ' && c != '\t'; };
  name.erase(name.begin(), std::find_if(name.begin(), name.end(), notBlank));
  // Trailing blanks go so that none stands before the dots. A name of blanks alone becomes just
  // the dots.
  name.erase(std::find_if(name.rbegin(), name.rend(), notBlank).base(), name.end());
  return name + "...";
}

void TStoryBoardBlock::PaintMusicLabel(Bitmap32& Buffer, const std::string& fileName, IntRect B, double q,
                                       raster::Color32 color) {
  TextPainter& text = FParent->text();
  const TextFont font = musicBarFont();
  std::string label = std::filesystem::path(fileName).filename().string();
  // Stored paths may use either separator.
  if (const std::size_t slash = label.find_last_of("\\/"); slash != std::string::npos) label = label.substr(slash + 1);
  TextSize ts = text.measure(font, label);
  B.right -= 2;
  int left;
  // A label with less than 40 pixels free on each side is centred in the whole box, and shortened
  // first if even that is too narrow.
  if (ts.width > B.width() - 80) {
    if (B.width() < ts.width + 4) {
      label = shortenTrackName(text, font, label, B.width());
      ts = text.measure(font, label);
    }
    left = B.left + centredOffset(B.width(), ts.width);
  } else {
    // Shorter labels are centred in the visible part of the box, so they stay in view while a long
    // track scrolls.
    left = B.left + 40 > 0 ? B.left + 40 : 0;
    const int right = std::min(B.right - 40, Buffer.width());
    left += (std::max(right - left, ts.width) - ts.width) / 2;
    // Once the visible rest is too short, the label is held to the track's right end and leaves
    // with it. With right at 40 and a label 100 wide, it starts at -60.
    if (left >= right - ts.width && q < 0) left = right - ts.width;
  }
  text.draw(Buffer, left, B.top + centredOffset(B.height(), ts.height), font, label, color);
}

// Paints one of three pictures: the empty bar, a faded band when all tracks lie left of the view,
// or the visible tracks with a faded rest. It takes PaintX and PaintW as the last layout left
// them, so the tracks must be laid out before.
void TStoryBoardBlock::PaintMusicBar(int Top, Bitmap32& Buffer) {
  if (!FMusicBarVisible) return;
  // Forgets the button of the last painting, so that the hit test finds one only if this pass
  // draws it.
  FTrackAddButtonRect = kNoRect;
  TTimeLineCore& t = *FParent;
  const TStoryBoardGeometry g = geometry();
  const TTrackList& tracks = t.TrackList();
  const int frameCount = t.FrameList().Count();
  const int scroll = t.scrollPosition();
  const int W = g.W, MS = g.MS;
  const Point mouse = t.pointer();
  const bool dragging = FMovingMode != mmNone;
  const auto inside = [&](const IntRect& r) { return r.contains(mouse.x, mouse.y); };
  // A band re-centred on the height of a piece.
  const auto centred = [](IntRect r, int h) {
    r.top += (r.height() - h) / 2;
    r.bottom = r.top + h;
    return r;
  };
  const Bitmap32& centre = pic(SP::TrackCenter);

  if (tracks.Count() == 0 || frameCount == 0) {
    // The empty bar.
    IntRect B{t.GetArrowPicture(TTimeLineCore::ArrowLeft1).width() - 4, Top,
              W - (t.GetArrowPicture(TTimeLineCore::ArrowRight1).width() - 4), Top + MS};
    B = centred(B, centre.height());
    const bool hover = !dragging && frameCount > 0 && inside(B);
    Bitmap32& l = FPictures[static_cast<int>(hover ? SP::TrackLeftMove : SP::TrackLeft)];
    Bitmap32& c = FPictures[static_cast<int>(hover ? SP::TrackCenterMove : SP::TrackCenter)];
    Bitmap32& r = FPictures[static_cast<int>(hover ? SP::TrackRightMove : SP::TrackRight)];
    const std::uint8_t alpha = hover ? 255 : kFadedMusicAlpha;
    for (Bitmap32* b : {&l, &c, &r}) b->setMasterAlpha(alpha);
    drawSkinPicture(Buffer, B.left, B.top, l);
    drawSkinPicture(Buffer, B.right - r.width(), B.top, r);
    stretchSkinPicture(Buffer, IntRect{B.left + l.width(), B.top, B.right - r.width(), B.top + c.height()}, c);
    // The pictures are shared by all painting, so full opacity has to come back or later drawing
    // would be faded too.
    for (Bitmap32* b : {&l, &c, &r}) b->setMasterAlpha(255);
    if (!t.HintMusic.empty() && frameCount > 0) {
      TextPainter& text = t.text();
      const TextFont font = musicBarFont();
      const TextSize ts = text.measure(font, t.HintMusic);
      const int tx = B.left + centredOffset(B.width(), ts.width);
      text.draw(Buffer, tx, B.top + centredOffset(B.height(), ts.height), font, t.HintMusic, raster::clWhite32, B);
      const Bitmap32& icon = pic(SP::TracksIcon);
      drawSkinPicture(Buffer, tx - icon.width() - 8, B.top + (B.height() - icon.height()) / 2, icon);
    }
    return;
  }

  const int AW = t.GetArrowPicture(TTimeLineCore::ArrowLeft1).width();
  int s = -1;
  for (int k = 0; k < tracks.Count(); ++k) {
    const TMusicTrack& tr = *tracks.GetTrack(k);
    // The first track whose right end lies beyond the left edge of the view.
    if (scroll < AW + tr.PaintX + tr.PaintW) {
      s = k;
      break;
    }
  }
  Bitmap32& end2 = FPictures[static_cast<int>(SP::TrackEnd2)];
  Bitmap32& faded = FPictures[static_cast<int>(SP::TrackCenter)];
  if (s == -1) {
    const IntRect B = centred(IntRect{0, Top, W, Top + MS}, centre.height());
    faded.setMasterAlpha(kFadedMusicAlpha);
    end2.setMasterAlpha(kFadedMusicAlpha);
    stretchSkinPicture(Buffer, IntRect{B.left, B.top, B.right - end2.width(), B.top + faded.height()}, faded);
    drawSkinPicture(Buffer, B.right - end2.width(), B.top, end2);
    faded.setMasterAlpha(255);
    end2.setMasterAlpha(255);
    return;
  }

  double q = AW + tracks.GetTrack(s)->PaintX - scroll;
  for (;; ++s) {
    const TMusicTrack& tr = *tracks.GetTrack(s);
    // Both edges are rounded from the unrounded running position. A track's right edge thus equals
    // the next one's left edge, and no rounding error builds up along the bar.
    IntRect B{roundEven(q), Top, roundEven(q + tr.PaintW), Top + MS};
    SP l, c, r;
    raster::Color32 color = raster::clWhite32;
    if (tr.GetSelect()) {
      // Only the very first track gets the rounded-off left piece's slot filled with its own
      // picture; later ones begin with the centre picture, as the split of the track before
      // already closes the gap.
      l = s == 0 ? SP::TrackLeftDown : SP::TrackCenterDown, c = SP::TrackCenterDown, r = SP::TrackSplitDown;
      color = raster::clBlack32;
    } else if (inside(B)) {
      l = s == 0 ? SP::TrackLeftMove : SP::TrackCenterMove, c = SP::TrackCenterMove, r = SP::TrackSplitMove;
    } else {
      l = s == 0 ? SP::TrackLeft : SP::TrackCenter, c = SP::TrackCenter, r = SP::TrackSplit;
    }
    const Bitmap32 &lp = pic(l), &cp = pic(c), &rp = pic(r);
    B = centred(B, cp.height());
    drawSkinPicture(Buffer, B.left, B.top, lp);
    drawSkinPicture(Buffer, B.right - rp.width(), B.top, rp);
    stretchSkinPicture(Buffer, IntRect{B.left + lp.width(), B.top, B.right - rp.width(), B.top + cp.height()}, cp);
    PaintMusicLabel(Buffer, tr.FileName, B, q, color);
    q += tr.PaintW;
    // Leaves s at the last painted track and q at its right end, which the part below relies on. A
    // track that outlasts the slides is the last one drawn.
    if (q > Buffer.width() || !tr.IsFullShow || s + 1 >= tracks.Count()) break;
  }

  if (q < Buffer.width()) {
    s = std::min(s, tracks.Count() - 1);
    const TMusicTrack& tr = *tracks.GetTrack(s);
    const IntRect B = centred(IntRect{roundEven(q), Top, W, Top + MS}, centre.height());
    faded.setMasterAlpha(kFadedMusicAlpha);
    end2.setMasterAlpha(kFadedMusicAlpha);
    int left = B.left;
    // A track cut off by the end of the slides is closed with its own end piece. The add button
    // appears only after a track that is shown in full.
    if (!tr.IsFullShow) {
      const Bitmap32& end1 = pic(SP::TrackEnd1);
      drawSkinPicture(Buffer, B.left, B.top, end1);
      left += end1.width();
    }
    stretchSkinPicture(Buffer, IntRect{left, B.top, B.right - end2.width(), B.top + faded.height()}, faded);
    drawSkinPicture(Buffer, B.right - end2.width(), B.top, end2);
    faded.setMasterAlpha(255);
    end2.setMasterAlpha(255);
    if (tr.IsFullShow) {
      const Bitmap32& add = pic(SP::TrackAdd);
      const IntRect A{B.left, B.top + (B.height() - add.height()) / 2, B.left + add.width(), B.bottom};
      // Kept for HitTestAt and TracksMouseUp, which compare the pointer with it.
      FTrackAddButtonRect = A;
      const bool over = A.contains(mouse.x, mouse.y);
      const SP look = over && t.mouseDownNow() ? SP::TrackAddDown : over ? SP::TrackAddMove : SP::TrackAdd;
      drawSkinPicture(Buffer, A.left, A.top, pic(look));
    }
  }
}

bool TStoryBoardBlock::SelectMusic(int Index) {
  TTimeLineCore& t = *FParent;
  TTrackList& tracks = t.TrackList();
  if (tracks.Count() == 0) return false;
  // An index out of range selects the nearest track, so the call fails only when there are none.
  Index = std::clamp(Index, 0, tracks.Count() - 1);
  t.DeselectAll(-1);
  tracks.GetTrack(Index)->SetSelect(true);
  // The positions read below must match the current frames and tracks.
  LayoutMusicTracks();
  const TMusicTrack& tr = *tracks.GetTrack(Index);
  const int W = t.Width();
  // The width is capped at the view's, so for a longer track x + w - W comes to x and the view
  // scrolls to its start.
  const int x = roundEven(tr.PaintX), w = std::min(roundEven(tr.PaintW), W);
  const int AW = t.GetArrowPicture(TTimeLineCore::ArrowLeft1).width();
  const int AR = t.GetArrowPicture(TTimeLineCore::ArrowRight1).width();
  const int pos = t.scrollPosition();
  if (x + w + AW + AR > pos + W) t.setScrollPosition(x + w - W);
  else if (x < pos) t.setScrollPosition(x);
  return true;
}

}  // namespace zt::controls
