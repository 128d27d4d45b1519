/*
 * Drives a complete view through its public calls and checks what the user would see: painted
 * pixels, the clipboard, selection, alignment, undo and the saved text. The fixture builds a view
 * with one selected page and an enabled history, and the tests add layers to that page. Selection
 * decides what copy, cut, paste and fit work on, while deletion is a flag on the object, so undo
 * can bring the same object back. Several tests compare the state before a change with the state
 * after one Undo, which holds a user action to a single history step.
 */
#include "vrx/view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/raster/draw.h"
#include "platform/ui/memory_clipboard.h"
#include "vrx/collections.h"
#include "vrx/grid.h"
#include "vrx/image.h"
#include "vrx/layer.h"
#include "vrx/layer_curve.h"
#include "vrx/layer_polygon.h"
#include "vrx/page.h"
#include "vrx/text.h"
#include "vrx/startup.h"

namespace zt::vrx {
namespace {

// A view on an 800 x 600 buffer at scale 1 with one empty page selected,
// the whole library started and the history on.
struct VrxViewTest : testing::Test {
  // The order of these members matters. They are destroyed from last to first, so the view goes
  // before the clipboard it points to and before the library scope that its classes depend on.
  VrxLibraryScope library;
  ui::MemoryClipboard clipboard;
  VrxOwned<TVrxView> view;
  TVrxPage* page = nullptr;
  int pageEvents = 0, layerEvents = 0;

  void SetUp() override {
    view = createOwned<TVrxView>();
    view->SetClipboard(&clipboard);
    // In this mode a resize keeps the scale, unlike vm_Fit. The paint test relies on it when it
    // reads page coordinates as buffer pixels after a resize.
    view->SetViewMode(vm_Custom);
    view->Resize(800, 600);
    view->Empty();
    view->OwnHistory()->SetEnable(true);
    page = view->GetActivePage();
    ASSERT_NE(page, nullptr);
    // The handlers are set last, so nothing done during the setup is counted as an event.
    view->OnChangeActivePage = [this](TVrxView*) { ++pageEvents; };
    view->OnChangeActiveLayer = [this](TVrxView*) { ++layerEvents; };
  }

  // The layer is added to the page but not selected; tests that need a selection call SelectLayer
  // themselves. Without On it goes to the fixture's page.
  TVrxLayerBitmap* layer(const TFloatRect& Location, TVrxPage* On = nullptr) {
    auto* made = create<TVrxLayerBitmap>(On ? On : page);
    made->SetLocation(Location);
    return made;
  }
  // Items() may still hold layers that are marked as deleted, and empty references. Both are left
  // out, so the result is what the user would count on the page.
  std::vector<TVrxLayer*> layersOf(TVrxPage* p) const {
    std::vector<TVrxLayer*> result;
    for (const auto& ref : p->Layers()->Items())
      if (ref && !ref->Delete()) result.push_back(static_cast<TVrxLayer*>(ref.get()));
    return result;
  }
};

// The colour is laid out as alpha, red, green, blue from the top byte down. The cast keeps the low
// eight bits after the shift: 0xFFFF8000 gives red 0xFF here and green 0x80 below.
std::uint8_t red(TColor32 c) { return std::uint8_t(c >> 16); }
std::uint8_t green(TColor32 c) { return std::uint8_t(c >> 8); }

TEST_F(VrxViewTest, APageWithThreeLayersIsPaintedClippedToItself) {
  layer({10, 10, 110, 60});
  layer({200, 10, 300, 60})->SetTransparent(0.5f);
  layer({750, 500, 900, 700});
  view->Resize(1000, 800);  // every completed update paints the buffer
  const raster::Bitmap32& buffer = view->Buffer();
  ASSERT_EQ(buffer.width(), 1000);

  // The layers paint as opaque red. At half transparency over white, red stays 255 and green
  // becomes 255 * 0.5, about 128. The third layer reaches to 900 x 700, but the page ends at 800 x
  // 600, so (790, 590) is red and (850, 650) is not.
  struct Probe {
    const char* what;
    int x, y;
    int r, g;  // expected red and green, +-8
  } probes[] = {
      {"opaque layer", 50, 30, 255, 0},
      {"half transparent layer over the white page", 250, 30, 255, 128},
      {"the page's white background", 400, 300, 255, 255},
      {"the third layer inside the page", 790, 590, 255, 0},
      {"the third layer outside the page is clipped", 850, 650, 0, 0},
      {"the view's colour beside the page", 900, 100, 0, 0},
  };
  for (const Probe& p : probes) {
    const TColor32 c = buffer.pixel(p.x, p.y);
    EXPECT_NEAR(red(c), p.r, 8) << p.what;
    EXPECT_NEAR(green(c), p.g, 8) << p.what;
  }
}

TEST_F(VrxViewTest, CopiedLayersPasteOntoTheTopMostPageMovedWithNewNames) {
  // Two layers with different sizes and one changed property let the test tell the copies apart
  // and see that properties come along.
  auto* a = layer({10, 20, 110, 70});
  auto* b = layer({200, 20, 260, 90});
  b->SetTransparent(0.25f);
  ASSERT_TRUE(view->SelectLayer(a, false));
  ASSERT_TRUE(view->SelectLayer(b, true));
  ASSERT_TRUE(view->Copy(vcm_ActiveLayer));
  EXPECT_EQ(clipboard.format(), "VrxExt - Layer Collection");
  EXPECT_EQ(clipboard.bytes().find("<TVrxObjectList2>") != std::string::npos, true);
  EXPECT_TRUE(view->IsPaste(vcm_ActiveLayer));
  // IsPaste answers for the kind asked about, so a layer collection does not count as pages.
  EXPECT_FALSE(view->IsPaste(vcm_ActivePage));

  ASSERT_TRUE(view->Paste(10));
  const auto layers = layersOf(page);
  ASSERT_EQ(layers.size(), 4u);
  ASSERT_EQ(view->GetActiveLayerCount(), 2);
  std::vector<TFloatRect> pasted;
  // The order of the new selection is left open. The copy of b is known by its left edge, 200 + 10
  // = 210, and the places are sorted before they are compared.
  for (int i = 0; i < 2; ++i) {
    TVrxLayer* copy = view->ActiveLayer(i);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, a);
    EXPECT_NE(copy, b);
    EXPECT_NE(copy->UniqueName(), a->UniqueName());
    EXPECT_NE(copy->UniqueName(), b->UniqueName());
    // Both copies are selected after the paste, so they carry the drag mode of a multiple
    // selection.
    EXPECT_EQ(copy->DragMode(), ldm_MultyTransform);
    pasted.push_back(copy->Location());
    if (copy->Location().left == 210) {
      EXPECT_FLOAT_EQ(copy->Transparent(), 0.25f);
    }
  }
  std::sort(pasted.begin(), pasted.end(), [](auto& l, auto& r) { return l.left < r.left; });
  EXPECT_EQ(pasted[0], (TFloatRect{20, 30, 120, 80}));
  EXPECT_EQ(pasted[1], (TFloatRect{210, 30, 270, 100}));
  EXPECT_EQ(a->DragMode(), ldm_None) << "the copied layers left the selection";
}

// The bytes name other classes of the library as well. A layer paste passes over the view, the
// page and the collection, makes the one bitmap layer and leaves the number of pages alone.
TEST_F(VrxViewTest, PastedLayerBytesMakeOnlyLayers) {
  clipboard.put("VrxExt - Layer Collection",
                "<TVrxObjectList2><TVrxView/><TVrxPage/><TVrxLayerCollection/><TVrxLayerBitmap Location.X2=\"40\"/>"
                "</TVrxObjectList2>");
  const int pages = view->Pages()->Count();
  ASSERT_TRUE(view->Paste(0));
  const auto layers = layersOf(page);
  ASSERT_EQ(layers.size(), 1u);
  EXPECT_EQ(std::string(layers[0]->ClassName()), "TVrxLayerBitmap");
  // Each side of the rectangle has an attribute of its own, so Location.X2 can be given without
  // the other three.
  EXPECT_FLOAT_EQ(layers[0]->Location().right, 40);
  EXPECT_EQ(view->Pages()->Count(), pages);

  clipboard.put("VrxExt - Layer Collection", "<TVrxObjectList2><TVrxLayerBitmap>");
  EXPECT_FALSE(view->Paste(0)) << "unreadable content";
  view->UnSelectPage(true);
  // These bytes are well formed, so the missing page selection is the one thing left to make the
  // paste fail.
  clipboard.put("VrxExt - Layer Collection", "<TVrxObjectList2><TVrxLayerBitmap/></TVrxObjectList2>");
  EXPECT_FALSE(view->Paste(0)) << "layers need a selected page";
}

TEST_F(VrxViewTest, CopiedPagesPasteWithTheirLayersAndStayUnselected) {
  layer({10, 10, 50, 50});
  ASSERT_TRUE(view->Copy(vcm_ActivePage));
  EXPECT_EQ(clipboard.format(), "VrxExt - Page Collection");
  EXPECT_FALSE(view->IsPaste(vcm_ActiveLayer)) << "only a page collection is on the clipboard";
  // The flags are alternatives: one of the requested kinds on the clipboard is enough.
  EXPECT_TRUE(view->IsPaste(vcm_ActivePage | vcm_ActiveLayer));
  ASSERT_TRUE(view->Paste(10));
  ASSERT_EQ(view->Pages()->Count(), 2);
  auto* copy = static_cast<TVrxPage*>(view->Pages()->Item(1));
  EXPECT_NE(copy, page);
  EXPECT_FALSE(copy->Visible()) << "pasted pages are not selected";
  // The page that was selected before the paste is deselected as well, so a following layer paste
  // would need a new page selection.
  EXPECT_EQ(view->GetActivePageCount(), 0);
  ASSERT_EQ(layersOf(copy).size(), 1u);
  EXPECT_EQ(layersOf(copy)[0]->Location(), (TFloatRect{10, 10, 50, 50})) << "pages are not moved";
}

TEST_F(VrxViewTest, CutMarksTheSelectedLayersDeletedInOneUndoStep) {
  auto* a = layer({0, 0, 10, 10});
  view->SelectLayer(a, false);
  const int notes = view->OwnHistory()->Count();
  // Cut copies first and marks the layers only after the copy has worked. The layer object itself
  // lives on with its flag set, so a stays valid here and one Undo clears the flag.
  ASSERT_TRUE(view->Cut(vcm_ActiveLayer));
  EXPECT_TRUE(a->Delete());
  EXPECT_EQ(view->GetActiveLayerCount(), 0);
  EXPECT_EQ(view->OwnHistory()->Count(), notes + 1);
  view->OwnHistory()->Undo();
  EXPECT_FALSE(a->Delete());
  clipboard.setRefuse(true);
  view->SelectLayer(a, false);
  EXPECT_FALSE(view->Cut(vcm_ActiveLayer));
  EXPECT_FALSE(a->Delete()) << "nothing is deleted when the copy failed";
}

// Visibility and selection of a page go together: selecting a page shows it, deselecting or
// replacing it hides it, and hiding it takes it out of the selection. SelectPage returns whether
// the call selected the page, so false can also mean that it was deselected or was selected
// already.
TEST_F(VrxViewTest, PageSelectionRules) {
  auto* second = create<TVrxPage>(view.get());
  EXPECT_FALSE(second->Visible());
  // Creating the second page may have raised events, so the count starts anew before the call
  // under test.
  pageEvents = 0;
  EXPECT_FALSE(view->SelectPage(page, false)) << "already selected";
  EXPECT_EQ(pageEvents, 1) << "the event fires all the same";

  EXPECT_TRUE(view->SelectPage(second, true));
  EXPECT_EQ(view->GetActivePageCount(), 2);
  EXPECT_TRUE(second->Visible());
  EXPECT_EQ(view->GetActivePage(), second) << "the top-most first";

  EXPECT_FALSE(view->SelectPage(second, true)) << "a second multi-select deselects";
  EXPECT_FALSE(second->Visible());
  EXPECT_EQ(view->GetActivePageCount(), 1);

  EXPECT_TRUE(view->SelectPage(second, false));
  EXPECT_FALSE(page->Visible()) << "a single select replaces the selection";
  EXPECT_EQ(view->GetActivePage(), second);
  second->SetVisible(false);
  EXPECT_EQ(view->GetActivePageCount(), 0) << "hiding a page deselects it";
}

// The drag mode depends on how many layers are selected. One gets ldm_Transform, two get
// ldm_MultyTransform, and the one that stays goes back to ldm_Transform when the other leaves. A
// curve selected by itself gets ldm_Polygon instead, and leaving the selection sets ldm_None.
TEST_F(VrxViewTest, LayerSelectionSetsTheDragModes) {
  auto* a = layer({0, 0, 50, 50});
  auto* b = layer({60, 0, 90, 50});
  auto* curve = create<TVrxLayerCurve>(page);
  EXPECT_TRUE(view->SelectLayer(a, false));
  EXPECT_EQ(a->DragMode(), ldm_Transform);
  EXPECT_TRUE(view->SelectLayer(b, true));
  EXPECT_EQ(a->DragMode(), ldm_MultyTransform);
  EXPECT_EQ(b->DragMode(), ldm_MultyTransform);
  view->DeSelectLayer(b, true);
  EXPECT_EQ(a->DragMode(), ldm_Transform);
  EXPECT_EQ(b->DragMode(), ldm_None);
  EXPECT_TRUE(view->SelectLayer(curve, false));
  EXPECT_EQ(curve->DragMode(), ldm_Polygon);
  EXPECT_EQ(a->DragMode(), ldm_None);
  layerEvents = 0;
  EXPECT_FALSE(view->SelectLayer(curve, true)) << "multi-select of a selected layer deselects it";
  EXPECT_EQ(view->GetActiveLayerCount(), 0);
  EXPECT_EQ(layerEvents, 1);
  // A null layer is refused with false and is not an error for the caller to prevent.
  EXPECT_FALSE(view->SelectLayer(nullptr, false));
}

TEST_F(VrxViewTest, AlignmentOfThreeLayersIsOneUndoStep) {
  std::vector<TVrxLayerBitmap*> layers = {layer({10, 10, 60, 40}), layer({100, 20, 130, 100}), layer({40, 50, 80, 70})};
  for (auto* l : layers) view->SelectLayer(l, true);
  const std::vector<TFloatRect> before = {layers[0]->Position(), layers[1]->Position(), layers[2]->Position()};
  // With an empty rectangle the layers line up on their own union. Their right edges are 60, 130
  // and 80, so all three move to 130.
  view->LayerAlign({}, vla_Right);
  for (auto* l : layers) EXPECT_FLOAT_EQ(l->Position().right, 130) << "the right edge of the union";
  // One Undo has to bring back all three layers; a history step for each layer would restore just
  // the last one moved.
  view->OwnHistory()->Undo();
  for (std::size_t i = 0; i < layers.size(); ++i) EXPECT_EQ(layers[i]->Position(), before[i]);

  // With a rectangle given, the layers are centred in it and not on themselves. Their union runs
  // from 10 to 130 with its middle at 70, and the middle of the rectangle is 800 / 2 = 400. The
  // check below is on the union and says nothing about the single layers.
  view->LayerCenter({0, 0, 800, 600}, vlc_Horizontal);
  TFloatRect u = layers[0]->BoundPosition();
  for (auto* l : layers) {
    u.left = std::min(u.left, l->BoundPosition().left);
    u.right = std::max(u.right, l->BoundPosition().right);
  }
  EXPECT_NEAR((u.left + u.right) / 2, 400, 1e-3);
}

TEST_F(VrxViewTest, ResizingThePageScalesItsLayersInTheSameUndoStep) {
  auto* a = layer({100, 50, 200, 150});
  const TFloatRect location = page->Location();
  page->SetLocation({location.left, location.top, location.left + location.width() * 2, location.bottom});
  // The page becomes twice as wide, so x is multiplied by 2 from the page's left edge: 100 to 200
  // and 200 to 400. The height is unchanged, and so is y.
  EXPECT_EQ(a->Location(), (TFloatRect{200, 50, 400, 150}));
  view->OwnHistory()->Undo();
  EXPECT_EQ(page->Location(), location);
  EXPECT_EQ(a->Location(), (TFloatRect{100, 50, 200, 150})) << "one undo restores the page and its layers";
  view->OwnHistory()->Redo();
  EXPECT_EQ(a->Location(), (TFloatRect{200, 50, 400, 150}));
}

TEST_F(VrxViewTest, APageOfZeroWidthLeavesItsLayersFinite) {
  auto* a = layer({100, 50, 200, 150});
  // The width goes from 800 to 0, a factor of 0, which brings both x values of the layer to 0.
  view->Format()->SetSize({0, 600});
  EXPECT_FLOAT_EQ(page->Location().width(), 0);
  // Going from width 0 to 800 has no finite factor, as it would divide by zero, so x must be left
  // alone. The height goes from 600 to 300: 50 becomes 25 and 150 becomes 75.
  view->Format()->SetSize({800, 300});
  const TFloatRect r = a->Location();
  for (float v : {r.left, r.top, r.right, r.bottom}) EXPECT_TRUE(std::isfinite(v));
  EXPECT_EQ(r, (TFloatRect{0, 25, 0, 75})) << "x collapsed with the page and stays; y halves";
}

TEST_F(VrxViewTest, HitTestsOfThePage) {
  EXPECT_EQ(page->HitTest({5000, 5000}, htf_Bitmap), crDefault) << "nothing under the mouse";
  page->SetEnable(false);
  // A disabled page answers crNone, which differs from the crDefault of an enabled page with
  // nothing at the point.
  EXPECT_EQ(page->HitTest({5000, 5000}, htf_Bitmap), crNone);
}

TEST_F(VrxViewTest, APageHoldingOnlyDeletedLayersWritesNoLayerCollection) {
  auto* a = layer({0, 0, 10, 10});
  // Each call saves into a fresh document, so the text after the deletion holds nothing of the
  // text before it.
  auto save = [&] {
    TVrxXml xml;
    EXPECT_TRUE(page->Save(xml, nullptr));
    return xml.text();
  };
  EXPECT_NE(save().find("TVrxLayerCollection"), std::string::npos);
  a->SetDelete(true);
  EXPECT_EQ(save().find("TVrxLayerCollection"), std::string::npos);
  EXPECT_NE(save().find("TVrxFill"), std::string::npos) << "the fill is always written";
}

// Saving a new document writes it out as it goes; the bytes must be those
// of the same document built as a tree, and it must read back the same.
TEST_F(VrxViewTest, AViewWrittenOutGivesTheBytesOfItsTree) {
  // The content is chosen to be hard to write: Cyrillic, markup characters, quotes, tabs, line
  // breaks, a four-byte UTF-8 character, fractions that are not exact in binary, and a number as
  // small as 1e-7.
  view->SetDatabase("Name=Ёж & <co>\nCity=\"Omsk\"\t1");
  layer({10.5f, 20.25f, 110, 60})->SetTransparent(0.1f);
  auto* text = create<TVrxLayerText>(page);
  text->Text()->SetText("Привет <b>&amp;</b> \"q\"\ttab\nline \xF0\x9F\x98\x80");
  auto* curve = create<TVrxLayerCurve>(page);
  curve->setClusters({{{10.5f, 20.25f}, {30, 40}}, {{1000.125f, -5}, {7, 8}, {9, 10}}});
  auto* shape = create<TVrxLayerPolygon>(page);
  shape->Fill()->SetMode(fm_Texture);
  shape->Fill()->Texture()->SetFileName("дерево & <wood>.jpg");
  shape->Fill()->Texture()->SetScale(0.25f);
  auto* second = create<TVrxPage>(view->Pages());
  second->SetEnable(false);
  layer({1e-7f, -3, 40.125f, 50}, second)->SetVisible(false);

  // The first document gets no root beforehand, so Save streams it. The second has its root set,
  // so Save fills in a tree. Both ways must escape, order and format alike, or the texts differ.
  TVrxXml written, tree;
  ASSERT_TRUE(view->Save(written, nullptr));
  tree.setRoot(view->ClassName());
  ASSERT_TRUE(view->Save(tree, nullptr));
  const std::string text1 = written.text();
  EXPECT_EQ(text1, tree.text());
  EXPECT_NE(text1.find("TVrxLayerCurve"), std::string::npos);
  EXPECT_NE(text1.find("&amp; &lt;wood"), std::string::npos) << text1;

  // Loading the text and saving it again must give the same bytes. A value that is written but
  // lost in loading would be missing from the third text.
  auto copy = createOwned<TVrxView>();
  TVrxXml in;
  ASSERT_TRUE(in.loadText(text1));
  ASSERT_TRUE(copy->Load(in, nullptr));
  TVrxXml again;
  ASSERT_TRUE(copy->Save(again, nullptr));
  EXPECT_EQ(again.text(), text1);
}

TEST_F(VrxViewTest, UndoAndRedoOfTheStringTablePutItsTextBack) {
  view->SetDatabase("Name=One\nCity=Omsk");
  // SetDatabase replaces the whole table and does not merge: City is gone after this call, and
  // looking it up gives an empty string.
  view->SetDatabase("Name=Two");
  EXPECT_EQ(view->DatabaseValue("Name"), "Two");
  view->OwnHistory()->Undo();
  EXPECT_EQ(view->Database(), "Name=One\nCity=Omsk");
  // The values looked up by name have to follow the restored text; putting back the text alone
  // would leave the lookup on the newer table.
  EXPECT_EQ(view->DatabaseValue("City"), "Omsk");
  view->OwnHistory()->Redo();
  EXPECT_EQ(view->DatabaseValue("Name"), "Two");
  EXPECT_EQ(view->DatabaseValue("City"), "");
}

TEST_F(VrxViewTest, TaggedTextLayersFollowTheStringTableThroughUndoAndRedo) {
  view->SetDatabase("Name=One");
  auto* tagged = create<TVrxLayerText>(page);
  // Setting the tag fills the text at once from the current table, without waiting for the next
  // SetDatabase.
  tagged->SetDatabaseTag("Name");
  auto* plain = create<TVrxLayerText>(page);
  plain->Text()->SetText("kept");
  ASSERT_EQ(tagged->Text()->Text(), "One");
  view->SetDatabase("Name=Два");
  EXPECT_EQ(tagged->Text()->Text(), "Два");
  EXPECT_EQ(plain->Text()->Text(), "kept");
  // One Undo takes back the table and the text of the layer tagged with it. The untagged layer
  // keeps its own text throughout.
  view->OwnHistory()->Undo();
  EXPECT_EQ(tagged->Text()->Text(), "One");
  view->OwnHistory()->Redo();
  EXPECT_EQ(tagged->Text()->Text(), "Два");
  EXPECT_EQ(plain->Text()->Text(), "kept");
}

TEST_F(VrxViewTest, CornerDefaultsAndTheirHits) {
  for (int i = 0; i < kCornerCount; ++i) {
    TVrxViewCorner* corner = view->ViewCorner(i);
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->FillColor(), 0xFFFF0000u);
    EXPECT_EQ(corner->StrokeColor(), 0xFF7F7F7Fu);
    EXPECT_FLOAT_EQ(corner->RectSize(), 5);
    EXPECT_EQ(corner->Cursor(), -12);
  }
  // An index one past the last corner gives null and does not fail.
  EXPECT_EQ(view->Corner(kCornerCount), nullptr);
  const TVrxViewCorner* corner = view->ViewCorner(1);
  // RectSize is the reach from the centre to each side, with the edge included. At 15 the distance
  // is 15 - 10 = 5 and hits, giving the corner's cursor; at 15.5 it is 5.5 and misses.
  EXPECT_EQ(corner->HitTest({15, 15}, {10, 10}), -12);
  EXPECT_EQ(corner->HitTest({15.5f, 10}, {10, 10}), crNone);
}

TEST_F(VrxViewTest, FitModeFollowsTheSelectedPagesAndNoSelectionKeepsTheView) {
  view->SetViewMode(vm_Fit);
  // Both axes give the same ratio, 401 / 802 = 301 / 602 = 0.5, so the result does not depend on
  // which of them the fit goes by.
  view->Resize(401, 301);  // the page with its border is 802 x 602
  EXPECT_NEAR(view->ViewScale().x, 0.5f, 1e-4);
  EXPECT_NEAR(view->ViewScale().y, 0.5f, 1e-4);
  view->UnSelectPage(true);
  view->SetViewShift({3, 4});
  // Fitting the page into this size would give a scale of about 1000 / 802 = 1.25. With no page
  // selected there is nothing to fit, so the shift and the scale must stay as they were.
  view->Resize(1000, 1000);
  EXPECT_EQ(view->ViewShift(), (TFloatPoint{3, 4}));
  EXPECT_NEAR(view->ViewScale().x, 0.5f, 1e-4);
}

TEST_F(VrxViewTest, ThePagePaintsItsBorderBandAndOutlineWithHandles) {
  raster::Bitmap32 buffer;
  buffer.setSize(900, 700);
  // An opaque white ground makes the half-transparent colours below predictable.
  raster::fillRect(buffer, buffer.boundsRect(), 0xFFFFFFFF);
  page->GridRect()->SetVisible(false);
  page->SetBorder({10, 10, 10, 10});
  page->Paint(buffer, pf_Corner);
  // The value 191 lies half way between the white ground at 255 and a grey of 127. The outline
  // darkens what is under it by half in turn: 191 becomes about 96 over the band, and 255 about
  // 128 where there is no band.
  EXPECT_NEAR(red(buffer.pixel(5, 300)), 191, 3) << "grey band at alpha 128";
  EXPECT_NEAR(red(buffer.pixel(0, 300)), 96, 4) << "the outline over the band";
  EXPECT_EQ(buffer.pixel(400, 300), 0xFFFFFFFFu);

  raster::fillRect(buffer, buffer.boundsRect(), 0xFFFFFFFF);
  page->SetBorder({0, 0, 0, 0});
  page->Paint(buffer, pf_Corner);
  EXPECT_EQ(buffer.pixel(5, 300), 0xFFFFFFFFu) << "no band without a border";
  EXPECT_NEAR(red(buffer.pixel(0, 300)), 128, 3) << "the outline of the position all the same";
}

}  // namespace
}  // namespace zt::vrx
