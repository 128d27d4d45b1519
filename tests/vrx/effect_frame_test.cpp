/*
 * Checks the frame effect in segment mode: the border it reserves, the limits its setters keep,
 * what an XML note carries and which changes undo takes back. The storage test loads a saved note
 * into a second frame and sets it against a copy made by Assign, which shows what the note leaves
 * out. The undo test puts the frame under a root linked to a history, so that its setters have
 * somewhere to record.
 */
#include "vrx/effect_frame.h"
#include "vrx/effects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vrx/history.h"
#include "vrx/xml_note.h"

namespace zt::vrx {
namespace {

// Lets a test set mHistory. The root keeps only the raw pointer, so the history has to be declared
// before it.
class TFrameRoot : public TVrxObjectList2 {
  ZT_VRX_CLASS(TFrameRoot, TVrxObjectList2)
  void Link(TVrxHistory* history) { mHistory = history; }
};

class VrxEffectFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    registerGraphicClasses();
    registerImageClasses();
    registerEffectClasses();
  }
};

TEST_F(VrxEffectFrame, ASegmentFrameReservesItsWidthAndPaintsNothing) {
  auto frame = createOwned<TVrxEffectFrame>();
  EXPECT_FALSE(frame->Enable());
  frame->SetSegmentWidth(3);
  // The width is kept but reserves nothing until the mode is segment; then 0..10 grows by 3 to
  // -3..13.
  EXPECT_EQ(frame->CalcBorder(nullptr, {0, 0, 10, 10}), (TFloatRect{0, 0, 10, 10}));
  frame->SetMode(efm_Segment);
  EXPECT_EQ(frame->CalcBorder(nullptr, {0, 0, 10, 10}), (TFloatRect{-3, -3, 13, 13}));

  raster::Bitmap32 buffer(20, 20, raster::color32(1, 2, 3, 4));
  TFloatRect rect{5, 5, 15, 15};
  frame->Apply(nullptr, buffer, rect);
  // Apply hands the grown rectangle back through its argument, 5 - 3 = 2 and 15 + 3 = 18, although
  // no pixel changes.
  EXPECT_EQ(rect, (TFloatRect{2, 2, 18, 18}));
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(buffer.pixel(x, y), raster::color32(1, 2, 3, 4));

  frame->SetSegmentWidth(-5);
  EXPECT_EQ(frame->SegmentWidth(), 0.0f);
  frame->SetArtRect({-1, 2, 20000, 4});
  // Each side is held between 0 and kVrxEffectMaxSize on its own: -1 becomes 0, 20000 the maximum,
  // and 2 and 4 stay.
  EXPECT_EQ(frame->ArtRect(), (TFloatRect{0, 2, kVrxEffectMaxSize, 4}));
}

TEST_F(VrxEffectFrame, ThePicturesAreStoredAsChildrenInTheirOrder) {
  auto frame = createOwned<TVrxEffectFrame>();
  frame->SetMode(efm_Segment);
  frame->SetArtRect({1, 2, 3, 4});
  frame->SetSegmentWidth(5);
  frame->SetTransparent(0.5f);
  frame->MaskInter()->SetFileName("/pictures/inner.png");
  frame->MaskOuter()->SetFileName("/pictures/outer.png");
  frame->Image()->SetFileName("/pictures/frame.png");
  TVrxXml xml;
  TVrxXmlNote note(xml.setRoot("Root"));
  ASSERT_TRUE(frame->SaveNote(note, nullptr));
  std::vector<std::string> children;
  for (auto child = note.Element().firstChildElement(); child; child = child.nextSiblingElement())
    children.push_back(child.name());
  EXPECT_EQ(children, (std::vector<std::string>{"TVrxEffectFrameMaskInter", "TVrxEffectFrameMaskOuter",
                                                "TVrxEffectFrameImage"}));
  EXPECT_STREQ(note.Element().attributeText("Mode"), "1");
  // A null text means the attribute is absent, so the width of 5 and the transparency are lost in
  // the note, and the loaded frame reads a width of 0.
  EXPECT_EQ(note.Element().attributeText("SegmentWidth"), nullptr);
  EXPECT_EQ(note.Element().attributeText("Transparent"), nullptr);

  auto loaded = createOwned<TVrxEffectFrame>();
  ASSERT_TRUE(loaded->LoadNote(note, nullptr));
  EXPECT_EQ(loaded->Mode(), efm_Segment);
  EXPECT_EQ(loaded->ArtRect(), (TFloatRect{1, 2, 3, 4}));
  EXPECT_EQ(loaded->SegmentWidth(), 0.0f);
  EXPECT_EQ(loaded->MaskInter()->FileName(), "/pictures/inner.png");
  EXPECT_EQ(loaded->MaskOuter()->FileName(), "/pictures/outer.png");
  EXPECT_EQ(loaded->Image()->FileName(), "/pictures/frame.png");

  auto copy = createOwned<TVrxEffectFrame>();
  // Assign does not go by what the note holds: width and transparency are copied too.
  copy->Assign(frame.get());
  EXPECT_EQ(copy->Mode(), efm_Segment);
  EXPECT_EQ(copy->SegmentWidth(), 5.0f);
  EXPECT_EQ(copy->Transparent(), 0.5f);
  EXPECT_EQ(copy->Image()->FileName(), "/pictures/frame.png");
}

TEST_F(VrxEffectFrame, RecordedChangesAreUndoneButTheModeIsNotRecorded) {
  TVrxHistory history;
  auto root = createOwned<TFrameRoot>();
  root->Link(&history);
  auto* frame = create<TVrxEffectFrame>(root.get());
  history.SetEnable(true);
  // Counting from here keeps the checks independent of anything recorded while the frame was set
  // up.
  const int start = history.Count();
  frame->SetMode(efm_Segment);
  EXPECT_EQ(history.Count(), start);
  frame->SetArtRect({1, 1, 1, 1});
  frame->SetSegmentWidth(2);
  frame->SetTransparent(0.25f);
  EXPECT_EQ(history.Count(), start + 3);
  while (history.Current() > start) history.Undo();
  EXPECT_EQ(frame->ArtRect(), (TFloatRect{0, 0, 0, 0}));
  EXPECT_EQ(frame->SegmentWidth(), 0.0f);
  EXPECT_EQ(frame->Transparent(), 0.0f);
  // The mode was changed with the history on but left no entry, so undoing everything does not
  // bring the old mode back.
  EXPECT_EQ(frame->Mode(), efm_Segment);
}

}  // namespace
}  // namespace zt::vrx
