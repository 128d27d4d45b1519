/*
 * Checks the page and print formats: their defaults, unit conversion, value limits, undo and
 * storage as XML notes. A print format placed in a view passes a new size on to the view, which
 * resizes its pages, and the history must treat all of this as one step. Saving skips values equal
 * to their defaults, and loading applies the limits again.
 */
#include "vrx/format.h"

#include <gtest/gtest.h>

#include "vrx/graphic_geometry.h"

namespace zt::vrx {
namespace {

// A view-like root: a history, pages as entries, and the page resizing of
// its print format.
class TSizingView : public TVrxObjectList2, public VrxPageSizeOwner {
  ZT_VRX_CLASS(TSizingView, TVrxObjectList2)

  void Link(TVrxHistory* history) { mHistory = history; }
  // The format is itself an entry of the view, so entries that are empty or not graphics are
  // skipped; the type test is also what makes the cast valid.
  void ApplyPageSize(TFloatPoint Size) override {
    for (const auto& entry : Items())
      if (TVrxObject* page = entry.get(); page && page->Is<TVrxGraphic2>())
        static_cast<TVrxGraphic2*>(page)->SetPositionSize(Size);
  }
};

TEST(VrxFormat, DefaultsAndDerivedSizes) {
  auto page = createOwned<TVrxFormatPage>();
  EXPECT_EQ(page->Units(), u_Px);
  EXPECT_FLOAT_EQ(page->Dpi(), 96);
  EXPECT_EQ(page->FormatName(), "Standart");
  EXPECT_EQ(page->Size(), (TFloatPoint{800, 600}));
  EXPECT_EQ(page->sizeInPixels(), (TFloatPoint{800, 600}));

  // A page of 210 x 297 mm is 793.7 x 1122.5 pixels at 96 dpi and 2480.3 x
  // 3507.9 at 300.
  page->SetUnits(u_Mm);
  // Pixels are millimetres / 25.4 x dpi: 210 / 25.4 x 96 = 793.70. The conversion is made on
  // request, so changing only the dpi below changes the result.
  page->SetSize({210, 297});
  EXPECT_NEAR(page->sizeInPixels().x, 793.70f, 0.01f);
  EXPECT_NEAR(page->sizeInPixels().y, 1122.52f, 0.01f);
  page->SetDpi(300);
  EXPECT_NEAR(page->sizeInPixels().x, 2480.31f, 0.01f);
  EXPECT_NEAR(page->sizeInPixels().y, 3507.87f, 0.01f);
  page->SetUnits(u_Inch);
  // At 300 dpi, 2 inches are 600 pixels and 150 pixels are 0.5 inch.
  EXPECT_FLOAT_EQ(page->toPixels(2), 600);
  EXPECT_FLOAT_EQ(page->fromPixels(150), 0.5f);

  auto print = createOwned<TVrxFormatPrint>();
  EXPECT_EQ(print->FormatName(), "");
  EXPECT_EQ(print->PaperSize(), (TFloatPoint{210, 297}));
  EXPECT_EQ(print->GridSize(), (TFloatPoint{0, 0}));
  EXPECT_EQ(print->Margin(), (TFloatRect{5, 5, 5, 5}));
  EXPECT_EQ(print->Border(), (TFloatPoint{1, 1}));

  // Clamps.
  print->SetGridSize({1500, 10});
  EXPECT_EQ(print->GridSize(), (TFloatPoint{1000, 10}));
  // Paper sides are held between 0 and 10000, while the grid size above stops at 1000. Each
  // component is limited on its own, so one bad value leaves its neighbours alone.
  print->SetPaperSize({-1, 20000});
  EXPECT_EQ(print->PaperSize(), (TFloatPoint{0, 10000}));
  print->SetMargin({-5, 3, 20000, 4});
  EXPECT_EQ(print->Margin(), (TFloatRect{0, 3, 10000, 4}));
  print->SetBorder({-2, 2});
  EXPECT_EQ(print->Border(), (TFloatPoint{0, 2}));
}

TEST(VrxFormat, ASizeChangeResizesEveryPageOfTheViewInOneUndoStep) {
  TVrxHistory history;
  auto view = createOwned<TSizingView>();
  view->Link(&history);
  auto* format = create<TVrxFormatPrint>(view.get());
  auto* first = create<TVrxGraphic2>(view.get());
  auto* second = create<TVrxGraphic2>(view.get());
  // A corner away from the origin shows that resizing leaves the top left in place.
  second->SetLocation({10, 10, 50, 50});
  history.SetEnable(true);

  format->SetSize({-5, 20000});
  EXPECT_EQ(format->Size(), (TFloatPoint{0, 10000}));
  EXPECT_EQ(first->Location(), (TFloatRect{0, 0, 0, 10000}));
  // The width of 0 puts the right edge at 10, and the bottom edge ends at 10000, not at 10010.
  EXPECT_EQ(second->Location(), (TFloatRect{10, 10, 10, 10000}));
  ASSERT_EQ(history.Count(), 1);

  history.Undo();
  EXPECT_EQ(format->Size(), (TFloatPoint{800, 600}));
  // Undo must bring back each page's own old rectangle. Applying the old format size again would
  // make both pages 800 x 600 instead.
  EXPECT_EQ(first->Location(), (TFloatRect{0, 0, 100, 100}));
  EXPECT_EQ(second->Location(), (TFloatRect{10, 10, 50, 50}));
  history.Redo();
  EXPECT_EQ(format->Size(), (TFloatPoint{0, 10000}));
  EXPECT_EQ(second->Location(), (TFloatRect{10, 10, 10, 10000}));

  // Undo of the other properties restores them.
  format->SetDpi(72.5f);
  format->SetUnits(u_Cm);
  format->SetMargin({1, 2, 3, 4});
  format->SetProducerName("Maker");
  history.Undo();
  EXPECT_EQ(format->ProducerName(), "");
  history.Undo();
  EXPECT_EQ(format->Margin(), (TFloatRect{5, 5, 5, 5}));
  history.Undo();
  EXPECT_EQ(format->Units(), u_Px);
  history.Undo();
  EXPECT_FLOAT_EQ(format->Dpi(), 96);
  history.Redo();
  EXPECT_FLOAT_EQ(format->Dpi(), 72.5f);
  // The same value records nothing.
  const int notes = history.Count();
  // Both values are already in place, the size from the redo above and the grid size by default.
  format->SetSize({0, 10000});
  format->SetGridSize({0, 0});
  EXPECT_EQ(history.Count(), notes);
  history.SetEnable(false);
  view.reset();
}

TEST(VrxFormat, FormatsAreWrittenWithTheirDefaultsLeftOut) {
  registerFormatClasses();
  auto page = createOwned<TVrxFormatPage>();
  TVrxXml xml;
  TVrxXmlNote note(xml.setRoot("Root"));
  ASSERT_TRUE(page->SaveNote(note, nullptr));
  // The page writes its format name even though it is the default, while the default size is left
  // out. The second argument of GetProperty is the fallback, so getting "none" back proves the
  // property is absent.
  EXPECT_EQ(note.GetProperty("Format", ""), "Standart");
  EXPECT_EQ(note.GetProperty("Size.X", "none"), "none");

  auto print = createOwned<TVrxFormatPrint>();
  print->SetDpi(72.5f);
  print->SetUnits(u_Mm);
  print->SetModelName("Model 1");
  print->SetMargin({5, 5, 5, 7});
  TVrxXml printXml;
  TVrxXmlNote printNote(printXml.setRoot("Root"));
  ASSERT_TRUE(print->SaveNote(printNote, nullptr));
  EXPECT_EQ(printNote.GetProperty("Format", "none"), "none");
  EXPECT_EQ(printNote.GetProperty("Dpi", ""), "72.5");
  EXPECT_EQ(printNote.GetProperty("Units", ""), "1");
  // Margin sides are stored separately: only the changed 7 is written, and the sides still at 5
  // are not.
  EXPECT_EQ(printNote.GetProperty("Margin.Y2", ""), "7");
  EXPECT_EQ(printNote.GetProperty("Margin.X1", "none"), "none");

  auto back = createOwned<TVrxFormatPrint>();
  ASSERT_TRUE(back->LoadNote(printNote, nullptr));
  EXPECT_FLOAT_EQ(back->Dpi(), 72.5f);
  EXPECT_EQ(back->Units(), u_Mm);
  EXPECT_EQ(back->ModelName(), "Model 1");
  EXPECT_EQ(back->Margin(), (TFloatRect{5, 5, 5, 7}));
  EXPECT_EQ(back->FormatName(), "");

  // Out-of-range values from a document are kept in range.
  printNote.SetProperty("Units", 9, 0);
  printNote.SetProperty("GridSize.X", 5000.0f, 0.0f);
  ASSERT_TRUE(back->LoadNote(printNote, nullptr));
  EXPECT_EQ(back->Units(), u_Px);
  EXPECT_EQ(back->GridSize(), (TFloatPoint{1000, 0}));

  auto copy = createOwned<TVrxFormatPrint>();
  copy->Assign(print.get());
  EXPECT_EQ(copy->ModelName(), "Model 1");
  EXPECT_FLOAT_EQ(copy->Dpi(), 72.5f);
}

}  // namespace
}  // namespace zt::vrx
