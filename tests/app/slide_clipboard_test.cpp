// The slide clipboard: copies that live apart from the show, pasting behind
// the selection or at the end, duplicating, the Edit items' states and the
// animation reset with its questions.

#include <QAction>
#include <gtest/gtest.h>

#include "app/main/commands.h"
#include "app/main/ui_texts.h"
#include "app/storyboard/slide_clipboard.h"
#include "engine/layers/layer_adding.h"
#include "engine/layers/layer_kinds.h"
#include "engine/layers/orv_layers.h"
#include "foundation/message_box.h"
#include "platform/raster/bitmap32.h"
#include "story_board_fixture.h"

namespace zt::app {
namespace {

using testing::StoryBoardTest;

// These tests run the project's copy, paste, duplicate and animation reset on a real story board
// and compare the show, the timeline cells and the clipboard afterwards. A slide is recognised in
// two independent ways: by its photo's name, which tells the content, and by the colour of its
// thumbnail, which tells whose picture travelled with it. The fixture lays out four such slides
// and then clears the modified flag, so that a flag found set later comes from the action under
// test. Selections are made straight on the cells, or through the timeline where the current
// position matters.
class SlideClipboardTest : public StoryBoardTest {
 protected:
  TActionsProject& project() { return *form->ActionsProject; }
  const TSlideClipboard& clipboard() { return project().ClipboardSlides(); }
  // Only these cells selected.
  void select(std::initializer_list<int> indices) {
    // SetSelect adds to what is already selected, so the old selection goes first; an empty list
    // therefore just deselects.
    timeline().DeselectAll(-1);
    for (int i : indices) cell(i).SetSelect(true);
  }
  // Slides a, b, c, d (photos of four colours), each cell with a thumbnail
  // of its own colour.
  void fourSlides() {
    add(photos({"a", "b", "c", "d"}));
    ASSERT_EQ(cells(), 4);
    for (int i = 0; i < 4; ++i) {
      raster::Bitmap32 thumb;
      // One flat colour for the whole thumbnail, so reading the single pixel (1, 1) is enough to
      // tell whose it is. Colour i belongs to the photo with the i-th letter.
      thumb.setSize(40, 30, testing::photoColour(i));
      cell(i).SetBitmap32(thumb);
    }
    project().IsModified = false;
  }
  raster::Color32 thumbColour(const engine::TSlide& slide) { return slide.PreviewBitmap->unpack().pixel(1, 1); }
  raster::Color32 cellColour(int i) { return cell(i).GetBitmap32().pixel(1, 1); }
};

// Copies two slides, then changes, repaints and deletes one of the originals. Each step would show
// in the clipboard if it shared the slide, its layers or its bitmap with the show.
TEST_F(SlideClipboardTest, CopiesAreDeepWithTheirOwnThumbnailsAndOutliveEditsOfTheShow) {
  fourSlides();
  select({});
  project().CopySlideToClipboard();
  EXPECT_TRUE(clipboard().Empty());  // nothing selected: nothing copied

  select({3, 1});
  project().CopySlideToClipboard();
  ASSERT_EQ(clipboard().Count(), 2);
  // Timeline order, whatever the order of selecting.
  EXPECT_EQ(photoName(&clipboard().Get(0)), "b.jpg");
  EXPECT_EQ(photoName(&clipboard().Get(1)), "d.jpg");
  // The copy must own its bitmap; if it shared the cell's, the grey painted below would turn up in
  // the clipboard.
  EXPECT_NE(clipboard().Get(0).PreviewBitmap.get(), &cell(1).GetPicture());
  EXPECT_EQ(thumbColour(clipboard().Get(0)), testing::photoColour(1));

  // The copied slides change and go: the clipboard keeps what it copied.
  const double length = show->Get(1)->mTimeLength;
  const int layers = show->Get(1)->Count();
  {
    // The slide is changed under the show's lock, and the scope gives the lock back before the
    // story board deletes slides.
    engine::TShowLock lock(*show);
    show->Get(1)->mTimeLength = length + 7;
  }
  // Grey stands for a thumbnail redrawn after the copy; the clipboard must still give the photo's
  // colour.
  raster::Bitmap32 grey;
  grey.setSize(40, 30, raster::color32(128, 128, 128));
  cell(1).SetBitmap32(grey);
  select({1});
  // Deletes the very slide that clipboard entry 0 was copied from, so the checks after this hold
  // only if the entry does not refer to it.
  story->DeleteSelected();
  ASSERT_EQ(cells(), 3);
  EXPECT_DOUBLE_EQ(clipboard().Get(0).mTimeLength, length);
  EXPECT_EQ(clipboard().Get(0).Count(), layers);
  EXPECT_EQ(thumbColour(clipboard().Get(0)), testing::photoColour(1));

  // A copy with nothing selected leaves the clipboard as it was.
  select({});
  project().CopySlideToClipboard();
  EXPECT_EQ(clipboard().Count(), 2);
}

TEST_F(SlideClipboardTest, PastingGoesBehindTheSelectionOrToTheEndInTheCopiedOrder) {
  struct Case {
    const char* name;
    int selected;     // cell selected before pasting, -1 none
    bool transition;  // the selection is that cell's transition
    std::vector<std::string> photos;
    // The last pasted slide becomes the current one. With three slides on the clipboard that is 1
    // + 3 = 4 behind cell 1, 3 + 3 = 6 behind the last, 0 + 3 = 3 behind the transition of cell 0,
    // and 6 at the end of seven.
    int selectedAfter;
  };
  const Case cases[] = {
      {"behind cell 2", 1, false, {"a.jpg", "b.jpg", "a.jpg", "c.jpg", "d.jpg", "c.jpg", "d.jpg"}, 4},
      {"behind the last", 3, false, {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "a.jpg", "c.jpg", "d.jpg"}, 6},
      {"behind a transition", 0, true, {"a.jpg", "a.jpg", "c.jpg", "d.jpg", "b.jpg", "c.jpg", "d.jpg"}, 3},
      {"nothing selected", -1, false, {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "a.jpg", "c.jpg", "d.jpg"}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rebuilds the fixture inside the loop so that each case starts with a new form and clipboard.
    // The framework's own SetUp and TearDown still pair up, one before the first round and one
    // after the last.
    TearDown();
    SetUp();
    fourSlides();
    // Slide b is left out, so the pasted run a, c, d can be told from the original a, b, c, d.
    select({0, 2, 3});
    project().CopySlideToClipboard();
    // The selection used for copying must not decide where the paste goes; the case sets its own
    // below.
    timeline().DeselectAll(-1);
    if (c.selected >= 0 && c.transition) {
      // A transition counts as a position too: pasting goes behind the slide of the same index.
      timeline().SelectEffect(c.selected, false);
    } else if (c.selected >= 0) {
      timeline().SelectFrame(c.selected, false);
    } else {
      // With neither a selected nor a current cell, pasting falls back to the end.
      timeline().SetFrameIndex(-1);
    }
    project().PasteClipboardSlide();
    EXPECT_EQ(showPhotos(), c.photos);
    expectCellsMatchTheShow();
    EXPECT_EQ(timeline().GetFrameIndex(), c.selectedAfter);
    // Each pasted cell shows its clipboard entry's thumbnail, and each
    // pasted slide is a slide of its own.
    for (int i = 0; i < cells(); ++i) {
      // The first letter gives the colour: "c.jpg" is 'c' - 'a' = 2, the colour its cell was given
      // in fourSlides.
      const std::string photo = c.photos[std::size_t(i)];
      EXPECT_EQ(cellColour(i), testing::photoColour(photo[0] - 'a')) << i;
      // In the show, a slide and its cell share one bitmap, unlike a clipboard entry, which has
      // its own.
      EXPECT_EQ(show->Get(i)->PreviewBitmap.get(), &cell(i).GetPicture()) << i;
    }
    EXPECT_TRUE(project().IsModified);
    EXPECT_EQ(form->ActionsOpenGL->mUpdateSlides.load(), 1);
    EXPECT_EQ(clipboard().Count(), 3);  // pasting keeps the clipboard
  }
}

TEST_F(SlideClipboardTest, PastingIntoANewProjectTakesThePlaceholderAndANewProjectEmptiesTheClipboard) {
  fourSlides();
  select({1, 2});
  project().CopySlideToClipboard();
  ASSERT_TRUE(project().NewProject());
  EXPECT_TRUE(clipboard().Empty());
  project().PasteClipboardSlide();  // empty clipboard: nothing
  EXPECT_EQ(cells(), 0);
  // A show without cells still holds one slide, the placeholder, so its count is 1 and not 0.
  EXPECT_EQ(show->Count(), 1);

  add(photos({"a", "b"}));
  select({1});
  project().CopySlideToClipboard();
  ASSERT_TRUE(project().NewProject());
  ASSERT_TRUE(clipboard().Empty());
  // Copy in the new project's place: the clipboard of another show.
  add(photos({"c"}));
  select({0});
  project().CopySlideToClipboard();
  // Deleting the only slide brings the placeholder back while the clipboard keeps its copy, which
  // is the state the paste below needs.
  story->DeleteSelected();
  ASSERT_EQ(cells(), 0);
  ASSERT_TRUE(story->FirstSlideEmpty);
  project().PasteClipboardSlide();
  // The pasted slide replaces the placeholder; if it were added behind it, the count would be 2.
  EXPECT_EQ(show->Count(), 1);
  EXPECT_EQ(showPhotos(), std::vector<std::string>{"c.jpg"});
  EXPECT_FALSE(story->FirstSlideEmpty);
  expectCellsMatchTheShow();
}

// Duplicating works on the current slide without the clipboard. Unlike pasting, it leaves the
// selection and the current index on the original.
TEST_F(SlideClipboardTest, DuplicatingPutsAnUnselectedCopyRightBehindTheSlide) {
  fourSlides();
  timeline().SelectFrame(3, false);
  project().DoublicateSlide();
  EXPECT_EQ(showPhotos(), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg", "d.jpg", "d.jpg"}));
  expectCellsMatchTheShow();
  EXPECT_FALSE(cell(4).GetSelect());
  EXPECT_EQ(timeline().GetFrameIndex(), 3);
  EXPECT_NE(show->Get(4), show->Get(3));
  EXPECT_EQ(cellColour(4), testing::photoColour(3));
  EXPECT_TRUE(project().IsModified);

  timeline().DeselectAll(-1);
  // With a transition selected, its slide is the one duplicated: index 1 gives a second b right
  // behind the first.
  timeline().SelectEffect(1, false);
  project().DoublicateSlide();
  EXPECT_EQ(showPhotos(), (std::vector<std::string>{"a.jpg", "b.jpg", "b.jpg", "c.jpg", "d.jpg", "d.jpg"}));
  expectCellsMatchTheShow();

  // Nothing selected: nothing happens.
  timeline().DeselectAll(-1);
  timeline().SetFrameIndex(-1);
  project().DoublicateSlide();
  EXPECT_EQ(cells(), 6);
}

TEST_F(SlideClipboardTest, TheEditItemsFollowTheSelectionAndTheClipboard) {
  const std::vector<std::string> selectionItems = {"ItemCopySlide1", "ItemCopySlide2", "ItemCutSlide1",
                                                   "ItemCutSlide2", "ItemDoubleSlide1", "ItemDoubleSlide2"};
  const std::vector<std::string> pasteItems = {"ItemPasteSlide1", "ItemPasteSlide2"};
  struct Case {
    const char* name;
    // The first four flags set up the state, the three below are the expected states of ItemEdit,
    // of the copy, cut and duplicate items, and of the paste items.
    bool slides, selected, copied, panelShown;
    bool edit, selection, paste;
  };
  // The rows add up to these rules: ItemEdit needs the main panel shown and either slides or a
  // filled clipboard; the selection items need only a selected slide; pasting needs a filled
  // clipboard and the panel shown. The last row tells them apart, as only the selection items stay
  // enabled there.
  const Case cases[] = {
      {"empty project", false, false, false, true, false, false, false},
      {"slides, none selected", true, false, false, true, true, false, false},
      {"a selected slide", true, true, false, true, true, true, false},
      {"copied, none selected", true, false, true, true, true, false, true},
      {"only the clipboard", false, false, true, true, true, false, true},
      {"panel hidden", true, true, true, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // A filled clipboard needs slides to copy from, even in the row that ends without any; that
    // row deletes them again below.
    if (c.slides || c.copied) fourSlides();
    if (c.copied) {
      select({0});
      project().CopySlideToClipboard();
    }
    if (!c.slides && c.copied) {
      select({0, 1, 2, 3});
      story->DeleteSelected();
    }
    select({});
    if (c.selected) select({1});
    form->PanelMain->setVisible(c.panelShown);
    // Called by hand after the last change, so the items are judged on the finished state.
    project().UpdateClipboardItems();
    EXPECT_EQ(form->Commands().isEnabled("ItemEdit"), c.edit);
    for (const std::string& name : selectionItems) EXPECT_EQ(form->Commands().isEnabled(name), c.selection) << name;
    for (const std::string& name : pasteItems) EXPECT_EQ(form->Commands().isEnabled(name), c.paste) << name;
  }
}

TEST_F(SlideClipboardTest, ResettingTheAnimationAsksAndKeepsOnlyTheFirstKeyFrames) {
  fourSlides();
  // Three key frames on every layer of slides 0 and 1.
  for (int s = 0; s < 2; ++s) {
    engine::TSlide* slide = show->Get(s);
    for (int l = 0; l < slide->Count(); ++l) {
      // A layer starts with one key frame, so two more make the three that are checked below.
      for (int k = 0; k < 2; ++k) slide->GetItems(l)->mKeyFrames.Add(std::make_unique<engine::TKeyFrame>());
    }
    slide->Modified = false;
  }
  const auto keyFrames = [&](int s) {
    std::vector<int> counts;
    for (int l = 0; l < show->Get(s)->Count(); ++l) counts.push_back(show->Get(s)->GetItems(l)->mKeyFrames.Count());
    return counts;
  };
  // Taken from slide 0 but used for slide 1 as well, which was built in the same way and has the
  // same layers.
  const std::vector<int> before = keyFrames(0);
  ASSERT_FALSE(before.empty());
  ASSERT_EQ(before[0], 3);

  struct Case {
    std::vector<int> selected;
    int answer;
    const char* question;
    bool reset;
  };
  // The cases share one show, so the order counts: the one answered with yes comes last, because
  // after it there are no further key frames left for a refusal to keep.
  const Case cases[] = {
      {{0}, IDNO, texts::kClearAnimationOne, false},
      {{0, 1}, IDNO, texts::kClearAnimationMany, false},
      {{0, 1}, IDYES, texts::kClearAnimationMany, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    timeline().DeselectAll(-1);
    for (int i : c.selected) cell(i).SetSelect(true);
    // The list of shown boxes grows over the cases, so each case compares with the count it
    // started from.
    const std::size_t shown = world->boxes.shown().size();
    // Queued before the call, because ClearAnimation asks its question and acts on the answer
    // before it returns.
    world->boxes.addAnswer(c.answer);
    project().IsModified = false;
    project().ClearAnimation();
    ASSERT_EQ(world->boxes.shown().size(), shown + 1);
    EXPECT_EQ(world->boxes.shown().back().text, c.question);
    // The mask leaves only the icon bits, so the choice of buttons does not matter here.
    EXPECT_EQ(world->boxes.shown().back().flags & MB_ICONMASK, MB_ICONQUESTION);
    for (int s : c.selected) {
      // After a reset each layer has exactly one key frame; after a refusal the counts are the old
      // ones.
      EXPECT_EQ(keyFrames(s), c.reset ? std::vector<int>(before.size(), 1) : before) << s;
    }
    // A refusal must not mark the project as changed.
    EXPECT_EQ(project().IsModified, c.reset);
  }
  // The thumbnails of the reset slides were drawn again; slide 2 was never
  // selected and keeps its frames.
  EXPECT_FALSE(show->Get(0)->Modified);
  EXPECT_EQ(keyFrames(2), std::vector<int>(show->Get(2)->Count(), 1));

  // No selection: no question.
  timeline().DeselectAll(-1);
  const std::size_t shown = world->boxes.shown().size();
  project().ClearAnimation();
  EXPECT_EQ(world->boxes.shown().size(), shown);
}

// On a slide with an applied effect the reset goes further than trimming key frames: the layers
// themselves are replaced. The slide is given a repeated photo, a text and changed key frames, and
// only one photo over a background may remain.
TEST_F(SlideClipboardTest, AnEffectSlideOfOnePhotoKeepsThatPhotoFittedAndTheDefaultBackground) {
  const std::vector<std::string> files = photos({"a", "b"});
  add({files[0]});
  engine::TSlide* slide = show->Get(0);
  TActionsProject& p = project();
  {
    engine::TShowLock lock(*show);
    slide->mIsEffectApply = true;
    // A second layer of the same photo, a text and key frames on each.
    ASSERT_NE(engine::AddPhotoLayer(slide, files[0], &p.Settings, 1.0, engine::fpmFit), nullptr);
    ASSERT_NE(engine::AddTextLayer(slide, "Заголовок", &p.Settings), nullptr);
    for (int l = 0; l < slide->Count(); ++l) {
      slide->GetItems(l)->mKeyFrames.Add(std::make_unique<engine::TKeyFrame>());
      // Changes the first key frame too, the one a plain reset would keep.
      slide->GetItems(l)->mKeyFrames.GetItems(0)->KeyFrameValue[0] = 0.5;
    }
  }
  // Set after the slide was made, so this colour can reach its background only if the reset reads
  // the current project settings.
  p.Settings.DefaultBackgroundData.SingleColor = 0x123456;
  timeline().SelectFrame(0, false);
  world->boxes.addAnswer(IDYES);
  p.ClearAnimation();

  // One photo layer and one background: the repeated photo and the text are gone.
  ASSERT_EQ(slide->Count(), 2);
  int photosLeft = 0, backgrounds = 0;
  // Counts the layers by kind instead of expecting an order among them.
  for (int l = 0; l < slide->Count(); ++l) {
    engine::TLayer* layer = slide->GetItems(l);
    EXPECT_EQ(layer->mKeyFrames.Count(), 1);
    if (engine::IsPhotoLayer(layer)) ++photosLeft;
    if (layer->kind() == engine::TLayerKind::OrvBackground) {
      ++backgrounds;
      EXPECT_EQ(engine::LayerBackgroundData(layer)->SingleColor, engine::TColor(0x123456));
    }
  }
  EXPECT_EQ(photosLeft, 1);
  EXPECT_EQ(backgrounds, 1);
  EXPECT_TRUE(p.IsModified);
}

}  // namespace
}  // namespace zt::app
