/*
 * Lays out, paints and scrolls the storyboard row and answers selection and drop questions about
 * it. geometry() gathers the timeline's sizes and margins at every call, and painting, scrolling
 * and dragging take their cell positions from it. Resize() must run before Paint(), because
 * Paint() draws composites that Resize() built, and again after a size, margin or skin change.
 * Paint() goes from the background over the visible cells to the placeholders and the music bar,
 * and refills the timeline's CurrentFrames with the boxes it drew. A drag turns the hover effects
 * off and is mapped to a drop index by GetMovingIndex().
 */
#include "controls/widgets/storyboard_block.h"

#include <algorithm>

#include "controls/widgets/timeline_core.h"
#include "platform/raster/draw.h"

namespace zt::controls {

using raster::Bitmap32;
using raster::IntRect;
using SP = TStoryBoardPicture;

namespace {

IntRect moved(IntRect r, int dx, int dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// Draws `picture` at (x, y) with a master alpha, restoring its own after.
void drawFaded(Bitmap32& dst, int x, int y, Bitmap32& picture, std::uint8_t alpha) {
  // The composites are shared with the full-strength cells, so a faded alpha left behind would
  // fade those at the next paint.
  const std::uint8_t old = picture.masterAlpha();
  picture.setMasterAlpha(alpha);
  drawSkinPicture(dst, x, y, picture);
  picture.setMasterAlpha(old);
}

// A composite from three slices: the ends fitted into the full rectangle at
// the left and right, the centre stretched between them.
void buildFrame(Bitmap32& out, int w, int h, const Bitmap32& l, const Bitmap32& c, const Bitmap32& r) {
  out.setSize(w, h);
  out.setDrawMode(raster::DrawMode::Blend);
  out.setCombineMode(raster::CombineMode::Merge);
  out.clear(raster::clTransparent32);
  const IntRect all{0, 0, std::max(0, w), std::max(0, h)};
  const IntRect lb = FitRect(all, l.width(), l.height(), 0, 2);
  const IntRect rb = FitRect(all, r.width(), r.height(), 1, 2);
  stretchSkinPicture(out, lb, l);
  stretchSkinPicture(out, rb, r);
  // An end without a picture leaves no gap: the centre then runs to that edge. With w 200 and
  // fitted ends 30 and 20 wide it covers 30 to 180.
  stretchSkinPicture(out, IntRect{l.empty() ? 0 : lb.right, 0, r.empty() ? all.right : rb.left, all.bottom}, c);
}

// A panel: the ends unscaled, the centre stretched between them.
void buildPanel(Bitmap32& out, int w, const Bitmap32& l, const Bitmap32& c, const Bitmap32& r) {
  const int h = l.height();
  out.setSize(w, h);
  out.setDrawMode(raster::DrawMode::Blend);
  out.setCombineMode(raster::CombineMode::Merge);
  out.clear(raster::clTransparent32);
  drawSkinPicture(out, 0, 0, l);
  drawSkinPicture(out, w - r.width(), 0, r);
  // At w 100 with ends of 20 and 15 the centre fills 20 to 85; when the ends meet or overlap there
  // is nothing to fill.
  if (l.width() + r.width() < w) stretchSkinPicture(out, IntRect{l.width(), 0, w - r.width(), h}, c);
}

}  // namespace

TStoryBoardBlock::TStoryBoardBlock(TTimeLineCore* Parent) : TCustomBlock(Parent) {}

TStoryBoardBlock::~TStoryBoardBlock() = default;

void TStoryBoardBlock::SetPicture(TStoryBoardPicture which, const Bitmap32& Value) {
  assignSkinPicture(FPictures[static_cast<int>(which)], Value);
}

TStoryBoardGeometry TStoryBoardBlock::geometry() const {
  // Nothing is cached, so a changed margin or arrow picture counts at the next call, while the
  // composites keep their old size until Resize().
  const TTimeLineCore& t = *FParent;
  TStoryBoardMetrics m;
  m.height = t.Height();
  m.width = t.Width();
  m.top = t.StoryBoardTop;
  m.leftRight = t.StoryBoardLeftRight;
  m.outBorder = t.StoryBoardOutBorder;
  m.bottom = t.StoryBoardBottom;
  m.musicSize = t.StoryboardMusicSize;
  m.musicBorder = t.StoryboardMusicBorder;
  m.musicBarVisible = FMusicBarVisible;
  m.ratioX = t.GetStoryBoardRatioX();
  m.ratioY = t.GetStoryBoardRatioY();
  m.panelHeight = pic(SP::FramePanL).height();
  m.arrowWidth = t.GetArrowPicture(TTimeLineCore::ArrowLeft1).width();
  return storyBoardGeometry(m);
}

int TStoryBoardBlock::GetHeigth() { return FParent->Height(); }

int TStoryBoardBlock::GetWidth() { return geometry().contentWidth(FParent->FrameList().Count()); }

int TStoryBoardBlock::GetEmptyCellCount() const { return geometry().emptyCells(FParent->FrameList().Count()); }

Point TStoryBoardBlock::GetPreviewFrameSize() const {
  const TStoryBoardGeometry g = geometry();
  return {g.FW - g.LR, g.TH};
}

void TStoryBoardBlock::Resize() {
  const TStoryBoardGeometry g = geometry();
  const int OB = g.OB;
  // The extra size is the overhang of the border: at OB 4 FrameNormal is FW + 8 wide and drawn at
  // X - 4, and FrameMove is FW + 16 wide and drawn at X - 8. The offsets in PaintSlide and
  // PaintPlaceholders must change together with these sizes.
  buildFrame(FrameNormal, g.FW + 2 * OB, g.CH + 2 * OB, pic(SP::FrameL), pic(SP::FrameC), pic(SP::FrameR));
  buildFrame(FrameSelect, g.FW + 2 * OB, g.CH + 2 * OB, pic(SP::FrameSelL), pic(SP::FrameSelC), pic(SP::FrameSelR));
  buildFrame(FrameMove, g.FW + 4 * OB, g.CH + 4 * OB, pic(SP::FrameMoveL), pic(SP::FrameMoveC), pic(SP::FrameMoveR));
  buildPanel(FramePanel, g.FW, pic(SP::FramePanL), pic(SP::FramePanC), pic(SP::FramePanR));
  const int eh = pic(SP::EffectC).height();
  buildFrame(EffectNormal, g.EW + OB + 1, eh, pic(SP::EffectL), pic(SP::EffectC), pic(SP::EffectR));
  buildFrame(EffectSelect, g.EW + OB + 1, eh, pic(SP::EffectSelL), pic(SP::EffectSelC), pic(SP::EffectSelR));
  buildFrame(EffectMove, g.EW + 3 * OB + 1, pic(SP::EffectMoveC).height(), pic(SP::EffectMoveL), pic(SP::EffectMoveC),
             pic(SP::EffectMoveR));
  buildPanel(EffectPanel, g.EW, pic(SP::EffectPanL), pic(SP::EffectPanC), pic(SP::EffectPanR));
}

void TStoryBoardBlock::PaintBackground(Bitmap32& Buffer, const TStoryBoardGeometry& g, int scroll) {
  const Bitmap32& bg = pic(SP::Background);
  if (bg.empty()) return;
  const IntRect FB = FitRect(IntRect{0, 0, g.W, g.H}, bg.width(), bg.height(), 0, 2);
  const int TW = FB.width();
  // A zero width would divide by zero in the loop below and keep x from advancing.
  if (TW <= 0) return;
  // Starts at the tile that covers the left edge: with TW 300 and scroll 700, x begins at -100,
  // then 200 and 500, so the background moves with the cells.
  for (int x = TW * (scroll / TW) - scroll; x < g.W; x += TW) stretchSkinPicture(Buffer, IntRect{x, 0, x + TW, FB.bottom}, bg);
}

void TStoryBoardBlock::Paint(int Top, Bitmap32& Buffer) {
  TTimeLineCore& t = *FParent;
  const TFrameList& frames = t.FrameList();
  const int n = frames.Count();
  const bool multi = t.IsSelect() > 1;
  const TStoryBoardGeometry g = geometry();
  // (-1, -1) stands for no hover: it holds during a drag and while the pointer is within an
  // arrow's width of either side.
  Point M{-1, -1};
  if (FMovingMode == mmNone) {
    M = t.pointer();
    const int aw = t.GetArrowPicture(TTimeLineCore::ArrowLeft1).width();
    if (M.x < aw || M.x > g.W - aw) M = {-1, -1};
  }
  const int scroll = t.scrollPosition();
  const int Y0 = Top + g.T;
  const int first = g.firstVisible(scroll), last = g.lastVisible(scroll, n);

  PaintBackground(Buffer, g, scroll);
  // Refilled in index order, so entry k belongs to frame first + k.
  t.CurrentFrames.clear();
  t.CurrentFrames.reserve(static_cast<std::size_t>(std::max(0, last - first + 1)));
  for (int i = first; i <= last; ++i) PaintCell(Buffer, g, i, g.Q(i, scroll), Y0, multi, M);
  // Cleared first, because PaintPlaceholders sets it only when the first placeholder is painted
  // with a hint picture.
  t.FAddFrameRect = kNoRect;
  if (last >= n - 1) PaintPlaceholders(Buffer, g, placeholderStart(g, scroll), Y0);
  LayoutMusicTracks();
  PaintMusicBar(Y0 + g.CH + g.MB, Buffer);
}

void TStoryBoardBlock::PaintCell(Bitmap32& Buffer, const TStoryBoardGeometry& g, int i, int Q, int Y0, bool multi,
                                 Point M) {
  TTimeLineCore& t = *FParent;
  const TFrame& f = *t.FrameList().GetFrame(i);
  const int OB = g.OB, FW = g.FW, LR = g.LR, EW = g.EW, CH = g.CH;
  const int X = Q + LR;
  TextPainter& text = t.text();
  TextFont font = t.Font;
  font.bold = false;

  // The transition cell.
  const IntRect P = moved(FitRect(IntRect{X + FW + LR, Y0, X + FW + LR + EW, Y0 + CH}, 65, 50, 2, 2), 0,
                          -(pic(SP::EffectPanL).height() / 2));
  if (f.GetSelectEffect() || (multi && f.GetSelect())) {
    drawSkinPicture(Buffer, P.left - OB / 2 - 1, P.top - OB / 2 - 1, EffectSelect);
  } else {
    // The left bound is exclusive because PaintSlide counts X + FW to the slide: with X 100 and FW
    // 160, 260 lights the slide and 261 the transition.
    if (X + FW < M.x && M.x <= X + FW + LR + EW && Y0 <= M.y && M.y <= Y0 + CH) {
      const int d = roundEven(1.5 * OB);
      drawSkinPicture(Buffer, P.left - d, P.top - d, EffectMove);
    }
    drawSkinPicture(Buffer, P.left - OB / 2 - 1, P.top - OB / 2 - 1, EffectNormal);
  }
  const Bitmap32* effect = t.GetEffectBitmap(f.EffectGroup, f.EffectIndex);
  if (!effect || effect->empty()) raster::fillRect(Buffer, P, kNoEffectPictureColor);
  else raster::stretch(Buffer, P, *effect);
  const Bitmap32& icon = pic(SP::IconOnEffects);
  if (f.EffectIconShow && !icon.empty()) {
    drawSkinPicture(Buffer, P.left + centredOffset(P.width(), icon.width()),
                    P.top + centredOffset(P.height(), icon.height()), icon);
  }
  raster::frameRect(Buffer, IntRect{P.left, P.top, P.right, P.bottom + 1}, kCellOutlineColor);
  drawSkinPicture(Buffer, P.left, P.bottom, EffectPanel);
  const IntRect ET{P.left, P.bottom, P.left + EffectPanel.width(), P.bottom + EffectPanel.height()};
  const std::string effectTime = durationText(f.EffectDuration);
  TextSize ts = text.measure(font, effectTime);
  text.draw(Buffer, ET.left + centredOffset(ET.width(), ts.width), ET.top + centredOffset(ET.height(), ts.height), font,
            effectTime, raster::clWhite32);

  // The slide comes after its transition, so its border lies over the transition's where they
  // meet, and the drop marker comes on top of both.
  TFrameImageInfo cell = PaintSlide(Buffer, g, i, X, Y0, M);
  if (FMovingMode != mmNone && 0 <= FMovingPos.y && FMovingPos.y <= t.Height()) PaintDropMarker(Buffer, g, Q, Y0, P);
  cell.EffectRect = P;
  cell.EffectTimeRect = ET;
  t.CurrentFrames.push_back(cell);
}

TFrameImageInfo TStoryBoardBlock::PaintSlide(Bitmap32& Buffer, const TStoryBoardGeometry& g, int i, int X, int Y0,
                                             Point M) {
  TTimeLineCore& t = *FParent;
  const TFrame& f = *t.FrameList().GetFrame(i);
  const int OB = g.OB, FW = g.FW, CH = g.CH;
  TextPainter& text = t.text();
  TextFont font = t.Font;
  font.bold = false;
  TextSize ts;
  // A frame selected through its transition keeps the normal slide border; the mark shows on the
  // transition cell instead.
  if (f.GetSelect() && !f.GetSelectEffect()) {
    drawSkinPicture(Buffer, X - OB, Y0 - OB, FrameSelect);
  } else {
    if (X <= M.x && M.x <= X + FW && Y0 <= M.y && M.y <= Y0 + CH) drawSkinPicture(Buffer, X - 2 * OB, Y0 - 2 * OB, FrameMove);
    drawSkinPicture(Buffer, X - OB, Y0 - OB, FrameNormal);
  }
  const IntRect F{X, Y0, X + FW, Y0 + CH - FramePanel.height()};
  if (!f.GetPicture().empty()) stretchSkinPicture(Buffer, F, FCellPictures.picture(f.GetPicture()));
  raster::frameRect(Buffer, IntRect{F.left, F.top, F.right, F.bottom + 1}, kCellOutlineColor);
  drawSkinPicture(Buffer, X, F.bottom, FramePanel);

  const Bitmap32& starNormal = pic(SP::StarNormal);
  // Keeps the star left of the panel's middle on narrow cells: with a left slice of 60 and a star
  // of 18 it sits at 48 in a panel of 160, but at 32 in one of 100.
  const int SX = std::min(X + pic(SP::FramePanL).width() - 12, X + FramePanel.width() / 2 - pic(SP::StarOn).width());
  const int SY = F.bottom + (FramePanel.height() - starNormal.height()) / 2;
  // The box has the size of StarNormal whatever state is drawn, so a change of picture on hover
  // does not move the box under the pointer.
  const IntRect S{SX, SY, SX + starNormal.width(), SY + starNormal.height()};
  const bool overStar = S.contains(M.x, M.y);
  const SP star = f.StarEnabled ? (overStar && t.clickStar() ? SP::StarOnDown : overStar ? SP::StarOnMove : SP::StarOn)
                               : (overStar && t.clickStar() ? SP::StarNormalDown
                                  : overStar               ? SP::StarNormalMove
                                                           : SP::StarNormal);
  drawSkinPicture(Buffer, SX, SY, pic(star));

  const Bitmap32& textNormal = pic(SP::TextNormal);
  const int TX = SX + starNormal.width() + 1;
  const int TY = F.bottom + (FramePanel.height() - textNormal.height()) / 2;
  const IntRect TB{TX, TY, TX + textNormal.width(), TY + textNormal.height()};
  const bool overText = TB.contains(M.x, M.y);
  const SP textPic = f.TextEnabled ? (overText && t.clickText() ? SP::TextOnDown : overText ? SP::TextOnMove : SP::TextOn)
                                  : (overText && t.clickText() ? SP::TextNormalDown
                                     : overText               ? SP::TextNormalMove
                                                              : SP::TextNormal);
  drawSkinPicture(Buffer, TX, TY, pic(textPic));

  IntRect D{TX + textNormal.width(), F.bottom, F.right, F.bottom + FramePanel.height()};
  // The duration is centred right of the text button, but its box starts no further left than 12
  // pixels into the right slice: with F.right 260 and a slice of 70 the left edge is at least 202.
  D.left = std::max(D.left, F.right + 12 - pic(SP::FramePanR).width());
  const std::string slideTime = durationText(f.Duration);
  ts = text.measure(font, slideTime);
  text.draw(Buffer, D.left + centredOffset(D.width(), ts.width), D.top + centredOffset(D.height(), ts.height), font,
            slideTime, raster::clWhite32);

  font.bold = true;
  const IntRect N{F.left, F.bottom, SX, F.bottom + FramePanel.height()};
  const std::string number = std::to_string(i + 1);
  ts = text.measure(font, number);
  text.draw(Buffer, N.left + centredOffset(N.width(), ts.width), N.top + centredOffset(N.height(), ts.height), font,
            number, kSlideNumberColor);

  return TFrameImageInfo{i, F, N, D, S, TB, kNoRect, kNoRect};
}

void TStoryBoardBlock::PaintPlaceholders(Bitmap32& Buffer, const TStoryBoardGeometry& g, int Q, int Y0) {
  TTimeLineCore& t = *FParent;
  const int E = g.emptyCells(t.FrameList().Count());
  const int OB = g.OB;
  // Runs one cell past the count, so even with E 0 one placeholder is drawn. The first one is
  // drawn stronger and carries the hint.
  for (int k = 0; k <= E; ++k, Q += g.C) {
    const int X = Q + g.LR;
    // The same box as in PaintCell, so both must change together: the gap after the slide, fitted
    // to 65 by 50 and raised by half the panel height.
    const IntRect P = moved(FitRect(IntRect{X + g.FW + g.LR, Y0, X + g.FW + g.LR + g.EW, Y0 + g.CH}, 65, 50, 2, 2), 0,
                            -(pic(SP::EffectPanL).height() / 2));
    drawFaded(Buffer, P.left - OB / 2 - 1, P.top - OB / 2 - 1, EffectNormal, kPlaceholderAlpha);
    drawFaded(Buffer, X - OB, Y0 - OB, FrameNormal, k == 0 ? kFirstPlaceholderAlpha : kPlaceholderAlpha);
    const Bitmap32& hint = pic(SP::HintBitmap);
    if (k == 0 && !hint.empty()) {
      t.FAddFrameRect = IntRect{X, Y0, X + g.FW, Y0 + g.CH};
      drawSkinPicture(Buffer, X + centredOffset(g.FW, hint.width()), Y0 + centredOffset(g.CH, hint.height()), hint);
    }
  }
}

void TStoryBoardBlock::MoveToFrame(int Index) {
  TTimeLineCore& t = *FParent;
  const int n = t.FrameList().Count();
  if (Index < 0 || Index >= n) return;
  if (Index == n - 1) {
    t.setScrollPosition(t.scrollBar().GetMax());
    return;
  }
  const TStoryBoardGeometry g = geometry();
  const int X = Index * g.C, W = g.W;
  const int AW = t.GetArrowPicture(TTimeLineCore::ArrowLeft1).width();
  const int AR = t.GetArrowPicture(TTimeLineCore::ArrowRight1).width();
  const int pos = t.scrollPosition();
  // Both arrow widths are added on the right. With C 200, W 800, arrows of 30 and pos 0, frame 3
  // ends at 860 and scrolls to 60; frame 1 from pos 500 takes the second branch and scrolls to
  // 200. A cell already in view leaves the position alone.
  if (X + g.C + AW + AR > pos + W) t.setScrollPosition(X + g.C + AW + AR - W);
  else if (X < pos) t.setScrollPosition(X);
}

bool TStoryBoardBlock::SelectFrame(int Index, bool CallEvent) { return selectCell(Index, CallEvent, false); }

bool TStoryBoardBlock::SelectEffect(int Index, bool CallEvent) { return selectCell(Index, CallEvent, true); }

bool TStoryBoardBlock::selectCell(int Index, bool CallEvent, bool Transition) {
  TTimeLineCore& t = *FParent;
  TFrameList& frames = t.FrameList();
  if (frames.Count() == 0) return false;
  // Needs the check above: std::clamp with an upper bound of -1 under 0 is undefined.
  Index = std::clamp(Index, 0, frames.Count() - 1);
  t.DeselectAll(Index);
  TFrame* f = frames.GetFrame(Index);
  const auto select = [f, Transition] {
    if (Transition) {
      f->SetSelectEffect(true);
    } else {
      f->SetSelect(true);
    }
  };
  if (CallEvent) {
    // Deselecting first makes the selection a change, so the event also fires for a frame that was
    // already selected.
    f->SetSelect(false);
    select();
  } else {
    // The handler is taken off for the silent case and then set again from the timeline, not from
    // what the frame held before.
    f->SetOnSelect(nullptr);
    select();
    f->SetOnSelect(t.GetOnSelectFrame());
  }
  FMouseFrameLast = Index;
  MoveToFrame(Index);
  return true;
}

int TStoryBoardBlock::placeholderStart(const TStoryBoardGeometry& g, int scroll) const {
  const int first = g.firstVisible(scroll), last = g.lastVisible(scroll, FParent->FrameList().Count());
  // When no slide is visible the band starts at the first visible position itself.
  return g.Q(last >= first ? last + 1 : first, scroll);
}

int TStoryBoardBlock::GetMovingIndex() {
  if (FMovingMode == mmNone) return -1;
  TTimeLineCore& t = *FParent;
  const TStoryBoardGeometry g = geometry();
  const int scroll = t.scrollPosition();
  const int X = FMovingPos.x;
  const int first = g.firstVisible(scroll), last = g.lastVisible(scroll, t.FrameList().Count());
  for (int i = first; i <= last; ++i) {
    const int q = g.Q(i, scroll);
    switch (FMovingMode) {
      case mmFrameFromComponent:
      case mmFrame:
        // A slide drops before cell i in its left half and after it in the right: with q 400 and C
        // 200, 450 gives i and 550 gives i + 1. Right of the last visible cell it gives i + 1 as
        // well.
        if (q <= X && X <= q + g.C / 2) return i;
        if (q + g.C / 2 < X && (X <= q + g.C || i == last)) return i + 1;
        break;
      case mmFrameWithBorder:
        if (q <= X && X <= q + g.C) return i;
        break;
      case mmEffect:
        // Half-open, unlike the case above, so the shared edge belongs to the next cell's
        // transition.
        if (q <= X && X < q + g.C) return i;
        break;
      case mmNone:
        break;
    }
  }
  return -1;
}

}  // namespace zt::controls
