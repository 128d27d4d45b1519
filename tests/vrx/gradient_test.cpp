/*
 * Checks gradients from three sides: the 256-entry colour ramp built from the stops, the pattern
 * painted for the various styles, and the gradient objects that hold stops, style, shift, angle
 * and direction. Drawing joins the first two, since a pattern pixel is an index into the ramp. The
 * later tests follow an object's values through a linked history, XML notes, gradient files and a
 * pack. The file tests share one scratch directory, and the pack test also sets a class-wide
 * folder manager that it clears at its end.
 */
#include "vrx/gradient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/path_helpers.h"
#include "vrx/crc32_helpers.h"
#include "vrx/folder_manager.h"
#include "vrx/history.h"
#include "vrx/packed.h"
#include "vrx/xml_note.h"

namespace zt::vrx {
namespace {

namespace fs = std::filesystem;

// An unset or empty TMPDIR falls back to /tmp. The directory is not removed afterwards, so files
// of an earlier run may still be there and a test must write its file before reading it.
fs::path scratch() {
  const char* tmp = std::getenv("TMPDIR");
  fs::path dir = fs::path(tmp && *tmp ? tmp : "/tmp") / "vrx_gradient";
  fs::create_directories(dir);
  return dir;
}

// Reads bits 8 to 15 only, which stands for the whole colour when red, green and blue are equal:
// 0xFF7F7F7F gives 127.
int grey(std::uint32_t c) { return int((c >> 8) & 0xFF); }

// A view-like root holding a history.
class TGradientRoot : public TVrxObjectList2 {
  // Link only sets the inherited history pointer, so the tests declare the history before the
  // root, which lets it outlive the root.
  ZT_VRX_CLASS(TGradientRoot, TVrxObjectList2)
  void Link(TVrxHistory* history) { mHistory = history; }
};

TEST(VrxGradient, RampSpreadsTheStopsByShift) {
  const TArrayOfColor32 bw{0xFF000000u, 0xFFFFFFFFu};
  const auto one = VrxGradientRamp(bw, 1.0f, false);
  // Entry i lies at i/256 of the way, not i/255, and the channel is truncated: i = 255 gives
  // 254.004, hence 254 or 0xFE.
  for (int i : {0, 1, 100, 255}) EXPECT_EQ(grey(one[i]), int(float(i) * 0.00390625f * 255.0f)) << i;
  // The last stop itself is never reached with Shift 1.
  EXPECT_EQ(one[255], 0xFFFEFEFEu);

  // Shift 2 runs through the stops twice as fast. Entry 127 is at 254/256, giving 253.008 and so
  // 0xFD; entry 128 reaches the last stop and the ramp stays there.
  const auto two = VrxGradientRamp(bw, 2.0f, false);
  EXPECT_EQ(two[127], 0xFFFDFDFDu);
  EXPECT_EQ(two[128], 0xFFFFFFFFu);
  EXPECT_EQ(two[255], 0xFFFFFFFFu);

  // A shift of zero or less leaves the ramp at its first stop. Reversal takes effect before that,
  // so the reversed ramp is white, not black.
  for (float shift : {0.0f, -3.0f}) {
    const auto flat = VrxGradientRamp(bw, shift, false);
    const auto flatReversed = VrxGradientRamp(bw, shift, true);
    for (int i : {0, 128, 255}) {
      EXPECT_EQ(flat[i], 0xFF000000u);
      EXPECT_EQ(flatReversed[i], 0xFFFFFFFFu);
    }
  }

  // Alpha is interpolated like the colours; three stops split at index 128.
  const TArrayOfColor32 rgb{0xFFFF0000u, 0x8000FF00u, 0x000000FFu};
  const auto three = VrxGradientRamp(rgb, 1.0f, false);
  EXPECT_EQ(three[0], 0xFFFF0000u);
  // Index 64 is halfway between the first two stops: alpha goes from 255 to 128, giving 191.5,
  // while red and green give 127.5. Truncation makes these 0xBF and 0x7F.
  EXPECT_EQ(three[64], 0xBF7F7F00u);
  EXPECT_EQ(three[128], 0x8000FF00u);
  const TArrayOfColor32 bgr{0x000000FFu, 0x8000FF00u, 0xFFFF0000u};
  EXPECT_EQ(VrxGradientRamp(rgb, 1.0f, true), VrxGradientRamp(bgr, 1.0f, false));
}

TEST(VrxGradient, EveryStylesPatternHasItsSizeAndIndexRange) {
  struct Case {
    TVrxGradientStyle style;
    int width, height, lowest, highest;
  };
  // These are the sizes before any stretching. The radial patterns end at 254 because their
  // farthest pixel is 180 steps from the centre on both axes, and √64800 = 254.56 is truncated.
  const Case cases[] = {
      {gsRadialC, 362, 362, 0, 254},   {gsRadialT, 362, 181, 0, 254},   {gsRadialB, 362, 181, 0, 254},
      {gsRadialL, 181, 362, 0, 254},   {gsRadialR, 181, 362, 0, 254},   {gsRadialTL, 181, 181, 0, 254},
      {gsRadialTR, 181, 181, 0, 254},  {gsRadialBL, 181, 181, 0, 254},  {gsRadialBR, 181, 181, 0, 254},
      {gsLinearH, 256, 1, 0, 255},     {gsLinearV, 1, 256, 0, 255},     {gsReflectedH, 1, 512, 0, 255},
      {gsReflectedV, 512, 1, 0, 255},  {gsDiagonalLF, 128, 129, 0, 255}, {gsDiagonalLB, 128, 129, 0, 255},
      {gsDiagonalRF, 256, 256, 0, 255}, {gsDiagonalRB, 256, 256, 0, 255}, {gsArrowL, 129, 256, 0, 255},
      {gsArrowR, 129, 256, 0, 255},    {gsArrowU, 256, 129, 0, 255},    {gsArrowD, 256, 129, 0, 255},
      {gsDiamond, 256, 256, 1, 255},   {gsButterfly, 256, 256, 0, 255},
  };
  // A ramp whose entry i is i in every channel tells the index of a pixel.
  raster::GradientRamp identity{};
  // Multiplying by 0x010101 copies i into the three colour channels without a carry, since i stays
  // below 256: 5 becomes 0xFF050505, and grey() gives 5 back.
  for (int i = 0; i < 256; ++i) identity[i] = 0xFF000000u | std::uint32_t(i) * 0x010101u;
  for (const Case& c : cases) {
    raster::Bitmap32 pattern;
    // The cast carries over the bare number, so both style enumerations must give a style the same
    // value.
    raster::drawGradientPattern(pattern, static_cast<raster::GradientStyle>(c.style), identity,
                                raster::RadialRounding::Truncate);
    // The sizes are asserted rather than expected because the loops below read up to the listed
    // width and height; a smaller bitmap has to end the test first.
    ASSERT_EQ(pattern.width(), c.width) << int(c.style);
    ASSERT_EQ(pattern.height(), c.height) << int(c.style);
    int lowest = 255, highest = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const int index = grey(pattern.pixel(x, y));
        lowest = std::min(lowest, index);
        highest = std::max(highest, index);
      }
    EXPECT_EQ(lowest, c.lowest) << int(c.style);
    EXPECT_EQ(highest, c.highest) << int(c.style);
  }
  // The radial distance is truncated.
  raster::Bitmap32 corner;
  raster::drawGradientPattern(corner, raster::GradientStyle::RadialTL, identity, raster::RadialRounding::Truncate);
  EXPECT_EQ(grey(corner.pixel(3, 4)), 5);
  EXPECT_EQ(grey(corner.pixel(1, 1)), 1);   // √2 truncated
  EXPECT_EQ(grey(corner.pixel(2, 3)), 3);   // √13 = 3.61 truncated
  EXPECT_EQ(grey(corner.pixel(180, 179)), 253);  // √64441 = 253.85
  EXPECT_EQ(grey(corner.pixel(180, 180)), 254);
}

TEST(VrxGradient, DrawStretchesRotatesAndLeavesTooFewStopsAlone) {
  auto gradient = createOwned<TVrxGradient>();
  raster::Bitmap32 line(256, 1, 0x12345678u);
  // The fill colour shows whether Draw touched the pixels. With no stop, and again with one, there
  // is nothing to blend between and the bitmap keeps its contents.
  gradient->Draw(line);
  EXPECT_EQ(line.pixel(10, 0), 0x12345678u);
  gradient->AddColor(0, 0, 0);
  gradient->Draw(line);
  EXPECT_EQ(line.pixel(10, 0), 0x12345678u);
  gradient->AddColor(255, 255, 255);
  raster::Bitmap32 nothing;
  // The gradient now has the two stops it needs, so only the bitmap's lack of size keeps Draw from
  // painting.
  gradient->Draw(nothing);
  EXPECT_TRUE(nothing.empty());

  gradient->Draw(line);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(grey(line.pixel(i, 0)), int(i / 256.0 * 255.0)) << i;

  // Angle 90: the first stop along the bottom edge, the last along the top.
  gradient->SetAngle(90.0f);
  raster::Bitmap32 square(64, 64, 0x12345678u);
  gradient->Draw(square);
  // The 64 rows share 256 ramp entries, about 4 each, so the edge rows lie a few greys from the
  // ends. The limits 12 and 243 (255 - 12) leave room for resampling the turned pattern.
  for (int x : {0, 31, 63}) {
    EXPECT_LE(grey(square.pixel(x, 63)), 12) << x;
    EXPECT_GE(grey(square.pixel(x, 0)), 243) << x;
    EXPECT_LT(grey(square.pixel(x, 48)), grey(square.pixel(x, 16))) << x;
  }
  // Rows are even: the bands lie horizontally.
  for (int y : {8, 32, 56}) EXPECT_NEAR(grey(square.pixel(0, y)), grey(square.pixel(63, y)), 4) << y;

  // A reversed red-green-blue paints as blue-green-red.
  auto forward = createOwned<TVrxGradient>();
  auto backward = createOwned<TVrxGradient>();
  forward->SetColors({0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu});
  forward->SetReverse(true);
  forward->SetStyle(gsDiamond);
  backward->SetColors({0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u});
  backward->SetStyle(gsDiamond);
  // A size of 100 by 70 means the square diamond pattern is also stretched unevenly, and both
  // results must still agree exactly, without a tolerance.
  raster::Bitmap32 a(100, 70), b(100, 70);
  forward->Draw(a);
  backward->Draw(b);
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < 100; ++x) ASSERT_EQ(a.pixel(x, y), b.pixel(x, y));
}

TEST(VrxGradient, StopsAreAddedAndRemovedByClampedIndex) {
  auto gradient = createOwned<TVrxGradientData>();
  // Removing from an empty list does nothing; there is no index to clamp to.
  gradient->RemoveColor(0);
  EXPECT_TRUE(gradient->Colors().empty());
  // AddColor returns the index of the new stop. Without arguments it appends 0, whose alpha is 0
  // too, whereas three channel values get an alpha of 0xFF.
  EXPECT_EQ(gradient->AddColor(), 0);
  EXPECT_EQ(gradient->AddColor(1, 2, 3), 1);
  EXPECT_EQ(gradient->AddColor(4, 5, 6), 2);
  EXPECT_EQ(gradient->Colors(), (TArrayOfColor32{0u, 0xFF010203u, 0xFF040506u}));
  // With three stops, 5 is clamped to 2 and removes the last; -1 below is clamped to 0 and removes
  // the first.
  gradient->RemoveColor(5);
  EXPECT_EQ(gradient->Colors(), (TArrayOfColor32{0u, 0xFF010203u}));
  gradient->RemoveColor(-1);
  EXPECT_EQ(gradient->Colors(), (TArrayOfColor32{0xFF010203u}));
}

TEST(VrxGradient, ChangesAreRecordedAndUndone) {
  TVrxHistory history;
  auto root = createOwned<TGradientRoot>();
  root->Link(&history);
  auto* gradient = create<TVrxGradient>(root.get());
  // Recording starts only after the gradient exists, so undoing everything takes back its values
  // and not its creation.
  history.SetEnable(true);
  gradient->SetColors({1u, 2u});
  gradient->SetStyle(gsButterfly);
  gradient->SetShift(0.5f);
  gradient->SetAngle(30.0f);
  gradient->SetReverse(true);
  const int recorded = history.Count();
  // Setting the value already held must add no step, or undo would appear to do nothing.
  gradient->SetShift(0.5f);
  EXPECT_EQ(history.Count(), recorded);
  while (history.UndoEnable()) history.Undo();
  EXPECT_TRUE(gradient->Colors().empty());
  EXPECT_EQ(gradient->Style(), gsLinearH);
  EXPECT_EQ(gradient->Shift(), 1.0f);
  EXPECT_EQ(gradient->Angle(), 0.0f);
  EXPECT_FALSE(gradient->Reverse());
  while (history.RedoEnable()) history.Redo();
  EXPECT_EQ(gradient->Colors(), (TArrayOfColor32{1u, 2u}));
  EXPECT_EQ(gradient->Style(), gsButterfly);
  EXPECT_EQ(gradient->Shift(), 0.5f);
  EXPECT_EQ(gradient->Angle(), 30.0f);
  EXPECT_TRUE(gradient->Reverse());

  // Empty is one undo step.
  const int before = history.Count();
  gradient->Empty();
  EXPECT_EQ(history.Count(), before + 1);
  history.Undo();
  EXPECT_EQ(gradient->Style(), gsButterfly);
  EXPECT_EQ(gradient->Colors(), (TArrayOfColor32{1u, 2u}));
  // Recording is off before the tree is destroyed, while the history it points to still exists.
  history.SetEnable(false);
  root.reset();
}

TEST(VrxGradient, StopsAreWrittenAsHexTextAndEveryFieldIsCheckedOnLoad) {
  registerGradientClasses();
  auto gradient = createOwned<TVrxGradientData>();
  gradient->SetColors({0xFFFF0000u, 0xFF0000FFu});
  gradient->SetStyle(gsArrowU);
  TVrxXml xml;
  TVrxXmlNote note(xml.setRoot("Root"));
  ASSERT_TRUE(gradient->SaveNoteProp(note, nullptr));
  // A semicolon follows each stop, the last included. Shift still has its default and is not
  // written, so reading it gives the fallback passed in.
  EXPECT_EQ(note.Element().text(), "$FFFF0000;$FF0000FF;");
  EXPECT_EQ(note.GetProperty("Style", -1), int{gsArrowU});
  EXPECT_EQ(note.GetProperty("Shift", "none"), "none");

  auto copy = createOwned<TVrxGradientData>();
  ASSERT_TRUE(copy->LoadNoteProp(note, nullptr));
  EXPECT_EQ(copy->Colors(), gradient->Colors());
  EXPECT_EQ(copy->Style(), gsArrowU);

  // Decimal stops read too; a stray item is a conversion error.
  note.Element().setText("255;$ff00ff00");
  ASSERT_TRUE(copy->LoadNoteProp(note, nullptr));
  EXPECT_EQ(copy->Colors(), (TArrayOfColor32{255u, 0xFF00FF00u}));
  // In turn: an item that is no number, a $ without digits, a value over 32 bits, and an empty
  // item. After each throw the earlier stops remain, so a half-read list never replaces them.
  for (const char* bad : {"12;x;", "$;", "$1FFFFFFFF;", ";"}) {
    note.Element().setText(bad);
    EXPECT_THROW(copy->LoadNoteProp(note, nullptr), VrxError) << bad;
  }
  EXPECT_EQ(copy->Colors(), (TArrayOfColor32{255u, 0xFF00FF00u}));

  // Out-of-range fields refuse the element and keep the values.
  note.Element().setText("");
  // Unlike bad stop text, a bad field makes the load return false instead of throwing. The pattern
  // test lists 23 styles, so 23 and -1 lie just outside 0 to 22; the floats must be finite.
  for (auto [name, value] : {std::pair{"Style", "23"}, {"Style", "-1"}, {"Shift", "nan"}, {"Angle", "inf"}}) {
    TVrxXml badXml;
    TVrxXmlNote badNote(badXml.setRoot("Root"));
    badNote.SetProperty(name, std::string(value), std::string());
    EXPECT_FALSE(copy->LoadNoteProp(badNote, nullptr)) << name << "=" << value;
    EXPECT_EQ(copy->Style(), gsArrowU);
  }
}

TEST(VrxGradient, AFileNameLoadsTheFileWithoutRecordingItsValues) {
  registerGradientClasses();
  const fs::path file = scratch() / "warm.grd";
  auto source = createOwned<TVrxGradient>();
  source->SetColors({0xFF102030u, 0xFF405060u});
  source->SetStyle(gsRadialC);
  ASSERT_TRUE(source->Save(file.string(), nullptr));

  TVrxHistory history;
  auto root = createOwned<TGradientRoot>();
  root->Link(&history);
  auto* gradient = create<TVrxGradient>(root.get());
  history.SetEnable(true);
  // Setting the name loads the file at once. The single history step is the name change: recording
  // is suspended while stops and style are read, then switched back on.
  gradient->SetFileName(file.string());
  EXPECT_EQ(gradient->FileName(), file.string());
  EXPECT_EQ(gradient->Colors(), source->Colors());
  EXPECT_EQ(gradient->Style(), gsRadialC);
  EXPECT_TRUE(history.Enable());
  ASSERT_EQ(history.Count(), 1);

  // A folder path has no file name part and stores nothing.
  gradient->SetFileName(scratch().string() + "/");
  EXPECT_EQ(gradient->FileName(), "");

  // With recording off the name change leaves it off.
  history.SetEnable(false);
  // The load must restore the earlier recording state; simply switching recording on afterwards
  // would fail here.
  gradient->SetFileName(file.string());
  EXPECT_FALSE(history.Enable());
  EXPECT_EQ(gradient->Style(), gsRadialC);

  // A file that does not read empties the gradient.
  const fs::path broken = scratch() / "broken.grd";
  // The temporary stream closes at the end of this statement, so the text is on disk before Load.
  // Style 40 is refused, and Load then resets the gradient, whereas LoadNoteProp keeps the old
  // values.
  std::ofstream(broken) << "<TVrxGradient Style=\"40\">$FF000000;$FFFFFFFF;</TVrxGradient>";
  EXPECT_FALSE(gradient->Load(broken.string(), nullptr));
  EXPECT_TRUE(gradient->Colors().empty());
  EXPECT_EQ(gradient->Style(), gsLinearH);
  root.reset();
}

TEST(VrxGradient, AForeignFileTravelsInThePackUnderItsCrcName) {
  registerGradientClasses();
  const fs::path file = scratch() / "foreign" / "cool.grd";
  fs::create_directories(file.parent_path());
  auto source = createOwned<TVrxGradient>();
  source->SetColors({0xFF000000u, 0xFFFFFFFFu});
  ASSERT_TRUE(source->Save(file.string(), nullptr));

  TVrxManagerFolder folders;
  folders.FolderBase() = {(scratch() / "base").string() + "/"};
  folders.FolderTemp() = {(scratch() / "temp").string() + "/"};
  // The manager is a local whose address is handed to the class, hence the reset to nullptr on the
  // last line.
  TVrxGradient::SetFolders(&folders);
  auto gradient = createOwned<TVrxGradient>();
  gradient->SetFileName(file.string());
  auto pack = createOwned<TVrxPacked>();
  TVrxXml xml;
  TVrxXmlNote note(xml.setRoot("Root"));
  ASSERT_TRUE(gradient->SaveNoteProp(note, pack.get()));
  const std::string stored = note.GetProperty("FileName", "");
  char expected[16];
  // The stored name is the CRC of the folder without its drive plus the base name without its
  // extension, as eight hex digits. Files of the same name from different folders are thus told
  // apart.
  std::snprintf(expected, sizeof expected, "%08X",
                unsigned(Crc32String(ExtractFolderNoDrive(file.string()) + "cool")));
  EXPECT_EQ(stored, std::string(expected) + ".grd");
  ASSERT_EQ(pack->Count(), 1);
  EXPECT_TRUE(pack->FindBlockFile(file.string(), stored));
  // A second save adds no second block.
  TVrxXml again;
  TVrxXmlNote againNote(again.setRoot("Root"));
  ASSERT_TRUE(gradient->SaveNoteProp(againNote, pack.get()));
  EXPECT_EQ(pack->Count(), 1);

  // A file in the base folder is stored by its relative name, with no block.
  const fs::path inBase = scratch() / "base" / "g" / "b.grd";
  fs::create_directories(inBase.parent_path());
  ASSERT_TRUE(source->Save(inBase.string(), nullptr));
  gradient->SetFileName(inBase.string());
  TVrxXml baseXml;
  TVrxXmlNote baseNote(baseXml.setRoot("Root"));
  ASSERT_TRUE(gradient->SaveNoteProp(baseNote, pack.get()));
  // The relative name is stored with a backslash, yet loading finds the file under its slash path.
  // The count of 1 is still the block of cool.grd.
  EXPECT_EQ(baseNote.GetProperty("FileName", ""), "g\\b.grd");
  EXPECT_EQ(pack->Count(), 1);
  auto loaded = createOwned<TVrxGradient>();
  // No pack is needed here, because the relative name is resolved against the base folder.
  ASSERT_TRUE(loaded->LoadNoteProp(baseNote, nullptr));
  EXPECT_EQ(loaded->FileName(), inBase.string());
  EXPECT_EQ(loaded->Colors(), source->Colors());
  TVrxGradient::SetFolders(nullptr);
}

}  // namespace
}  // namespace zt::vrx
