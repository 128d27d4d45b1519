// The animation page's controls against the key frame: the table's shown
// texts and stored values, the tidying of typed text, the spin arrows, the
// key filter and the nudge buttons.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "app/editor/core/key_frame_controls.h"

namespace zt::app::editor {
namespace {

using namespace zt::engine;
using C = KeyControl;

// Checks the conversion between stored key-frame values and what the controls show, in both
// directions. A row of the control table ties a control to one stored value, and several controls
// can share a value, such as the layer's and the camera's X. KeyFrameToControls fills the controls
// from the values, the user's edits or ApplyKeyNudge change them, and ControlsToKeyFrame writes
// the changed ones back according to the layer kind. Texts are rounded, so a value whose control
// was not touched must keep its stored number and not be read back from its text.
const std::string kDeg = "\u00b0";

TKeyFrameValueArray defaults() { return kDefaultKeyFrameValues; }

TEST(KeyFrameControlsTest, TheTableIsIndexedByItsControlsAndNamedByTheirWidgets) {
  const auto& table = keyControlTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    // A row's position must equal its enum number, so adding or moving a control means changing
    // the enum and the table together.
    EXPECT_EQ(static_cast<std::size_t>(table[i].control), i);
    // ASSERT ends the test on a missing name, because the next line dereferences the result.
    ASSERT_NE(keyControlRowByName(table[i].objectName), nullptr) << table[i].objectName;
    EXPECT_EQ(keyControlRowByName(table[i].objectName)->control, table[i].control);
  }
  EXPECT_EQ(keyControlRowByName("EditNothing"), nullptr);
}

// Stored value -> shown text, for the values the page pins.
TEST(KeyFrameControlsTest, ShownTexts) {
  struct Case {
    C control;
    TKeyFrameValues value;
    double stored;
    std::string text;
  };
  // Positions are percentages of 8.4 across and 5 down, so -4.2 shows as -50.00. Rotations about Y
  // are shown with the opposite sign. Soft shadow and border count from 1, so 1.25 shows as 25%.
  // The 3D border track bar moves 0.08 per step: (3 - 1) / 0.08 = 25. Camera depth has two scales,
  // 16 for -100% and -4 for 100%, so 8 shows as -50% and -2 as 50%.
  const Case cases[] = {
      {C::EditPosLayerY, KeyFrameValueTranslateY, 5, "100.00"},
      {C::EditPosLayerX, KeyFrameValueTranslateX, -4.2, "-50.00"},
      {C::EditPosCameraX, KeyFrameValueTranslateX, 8.4, "100.00"},
      {C::EditAlpha, KeyFrameValueAlpha, 0.125, "12%"},  // halves go to even
      {C::EditAlpha, KeyFrameValueAlpha, 0.135, "14%"},
      {C::EditRotate, KeyFrameValueAngleOXY, -12, "-12" + kDeg},
      {C::EditRotateY, KeyFrameValueAngleOYZ, 30, "-30" + kDeg},
      {C::EditCameraRotateY, KeyFrameValueAngleOYZ, -45, "45" + kDeg},
      {C::EditScaleX, KeyFrameValueScaleX, 3.5, "350%"},
      {C::EditSoftShadow, KeyFrameValueShadowContur, 1.2, "20%"},
      {C::EditSoftShadow, KeyFrameValueShadowContur, 1.0, "1%"},  // its track bar starts at 1
      {C::EditAlphaShadow, KeyFrameValueShadowColorW, 0.8, "80%"},
      {C::EditSizeBorder, KeyFrameValueBorder, 1.25, "25%"},
      {C::TrackBar3dTextBorder, KeyFrameValueBorder, 3, "25"},
      {C::EditMaskY, KeyFrameValueMaskPosY, 0.5, "50%"},
      {C::EditCameraScaleZ, KeyFrameValueTranslateZ, 8, "-50%"},
      {C::EditCameraScaleZ, KeyFrameValueTranslateZ, -2, "50%"},
      {C::Edit3dTextLight2, KeyFrameValueLightDirTheta, -50, "0" + kDeg},  // its track bar is 0..360
      {C::ShadowVecX, KeyFrameValueShadowVecX, 0.16, "16"},
  };
  // Each case changes one value of a fresh default set, so no case depends on an earlier one.
  for (const Case& c : cases) {
    TKeyFrameValueArray v = defaults();
    v[c.value] = c.stored;
    EXPECT_EQ(ShowKeyControl(c.control, v).text, c.text) << keyControlRow(c.control).objectName;
  }
  TKeyFrameValueArray v = defaults();
  // One and a half times 8.4 shows as 150, here with a comma passed as the decimal separator.
  v[KeyFrameValueTranslateX] = 8.4 * 1.5;
  EXPECT_EQ(ShowKeyControl(C::EditPosLayerX, v, ',').text, "150,00");
}

// Typed text -> stored value; `stored` is what the key frame held before.
TEST(KeyFrameControlsTest, StoredValues) {
  struct Case {
    C control;
    std::string text;
    double stored;
    double expected;
  };
  // An unreadable text does not have one common result: positions, scales and camera rotations
  // keep the stored value, while other edits fall back to a number of their own, such as 20 for
  // soft shadow (1.2) or 2 for shadow alpha (0.02). Both decimal separators are read, so 12,5
  // gives 0.125 * 8.4 = 1.05. Mask X stops at 999%, which is 9.99.
  const Case cases[] = {
      {C::EditPosLayerX, "100", 0, 8.4},
      {C::EditPosLayerX, "12,5", 0, 1.05},
      {C::EditPosLayerY, "-20.00", 0, -1},
      {C::EditPosLayerX, "abc", 3, 3},  // an unreadable position keeps its value
      {C::EditAlpha, "150%", 0.5, 1.0},  // clamped to the edit's bounds
      {C::EditAlpha, "40%", 1, 0.4},
      {C::EditAlpha, "", 0.3, 1.0},  // unreadable reads as 100
      {C::EditRotate, "-12" + kDeg, 0, -12},
      {C::EditRotateY, "30" + kDeg, 0, -30},
      {C::EditRotate, "x", 45, 0},
      {C::EditScaleX, "250%", 1, 2.5},
      {C::EditScaleX, "", 1.7, 1.7},  // an emptied scale keeps the stored scale
      {C::EditScaleY, "%", 0.6, 0.6},
      {C::EditSoftShadow, "30%", 1, 1.3},
      {C::EditSoftShadow, "zz", 1, 1.2},
      {C::EditAlphaShadow, "??", 0.5, 0.02},
      {C::EditSizeBorder, "100%", 1, 2},
      {C::EditMaskX, "1500%", 0, 9.99},
      {C::EditMaskW, "-", 0.2, 1},
      {C::EditCameraScaleZ, "50%", 0, -2},
      {C::EditCameraScaleZ, "-50%", 0, 8},
      {C::EditCameraScaleZ, "-100%", 0, 16},
      {C::EditCameraScaleZ, "?", 4, 0},
      // An emptied camera rotation keeps its angle instead of jumping to 100°.
      {C::EditCameraRotate, "", 33, 33},
      {C::EditCameraRotateY, "-" + kDeg, 12, 12},
      {C::EditCameraRotateZ, "abc" + kDeg, -7, -7},
      {C::EditCameraRotateY, "20" + kDeg, 0, -20},
      {C::Edit3dTextFormValue1, "-40%", 0, -0.4},
  };
  for (const Case& c : cases) {
    // The tolerance absorbs floating-point error from the scaling, as in 0.125 * 8.4.
    EXPECT_NEAR(StoreKeyControl(c.control, c.text, c.stored), c.expected, 1e-12)
        << keyControlRow(c.control).objectName << " \"" << c.text << "\"";
  }
  // Stored border is 1 + 0.08 per step, so 50 gives 5. The number is limited to 100 first, so 150
  // gives 1 + 8 = 9.
  EXPECT_DOUBLE_EQ(StoreKeyControlNumber(C::TrackBar3dTextBorder, 50), 5);
  EXPECT_DOUBLE_EQ(StoreKeyControlNumber(C::TrackBar3dTextBorder, 150), 9);
  EXPECT_DOUBLE_EQ(StoreKeyControlNumber(C::ShadowVecY, -8), -0.08);
}

// Every row shows a value of its range and reads the same value back from
// what it shows: the two directions of the table agree.
TEST(KeyFrameControlsTest, EveryRowReadsBackWhatItShows) {
  TKeyFrameValueArray v = defaults();
  // The values are picked to survive rounding in their texts: 2.1 / 8.4 is exactly 25.00 and -1.25
  // / 5 is -25.00. A value such as 1 for X would show as 11.90 and fail the round trip.
  v[KeyFrameValueTranslateX] = 2.1;
  v[KeyFrameValueTranslateY] = -1.25;
  v[KeyFrameValueTranslateZ] = -2;
  v[KeyFrameValueAlpha] = 0.4;
  v[KeyFrameValueAngleOXY] = 33;
  v[KeyFrameValueAngleOYZ] = -20;
  v[KeyFrameValueAngleOXZ] = 15;
  v[KeyFrameValueScaleX] = 1.5;
  v[KeyFrameValueShadowColorW] = 0.6;
  v[KeyFrameValueShadowContur] = 1.3;
  v[KeyFrameValueBorder] = 1.4;
  v[KeyFrameValueMaskPosX] = 0.25;
  v[KeyFrameValueFormValue2] = 0.3;
  v[KeyFrameValueFormValue1] = 6;
  v[KeyFrameValueLightDirPhi] = 90;
  v[KeyFrameValueLightDirTheta] = 45;
  for (const KeyControlRow& row : keyControlTable()) {
    if (row.control == C::TrackBar3dTextBorder) continue;  // Border here is the 2D contour's
    const KeyControlShown shown = ShowKeyControl(row.control, v);
    // Track bars and button tags carry a plain number, while edits carry a text, so the way back
    // goes through a different function. The stored value of -1000 makes a text that could not be
    // read, and so kept it, fail the check.
    const double back = row.form == KeyControlForm::TrackBar || row.form == KeyControlForm::ButtonTag
                            ? StoreKeyControlNumber(row.control, shown.number)
                            : StoreKeyControl(row.control, shown.text, -1000);
    EXPECT_NEAR(back, v[row.value], 1e-9) << row.objectName << " shows \"" << shown.text << "\"";
  }
}

// The second argument is the result for a text that is not a number once its unit is removed. The
// last two are the bounds, and a number outside them is moved to the nearest one.
TEST(KeyFrameControlsTest, SpinEditIntValue) {
  EXPECT_EQ(SpinEditIntValue("42%", 7, 0, 100), 42);
  EXPECT_EQ(SpinEditIntValue("42" + kDeg, 7, 0, 100), 42);
  EXPECT_EQ(SpinEditIntValue("420", 7, 0, 100), 100);
  EXPECT_EQ(SpinEditIntValue("-5%", 7, 0, 100), 0);
  EXPECT_EQ(SpinEditIntValue("-5%", 7, 0, 0), -5);  // equal bounds: no limits
  EXPECT_EQ(SpinEditIntValue("4a2%", 7, 0, 100), 7);
  // With no default, an unreadable text gives no value at all, so the caller can tell it from a
  // typed 0.
  EXPECT_EQ(SpinEditIntValue("", std::nullopt, 0, 100), std::nullopt);
}

TEST(KeyFrameControlsTest, ControlsWriteBackInto) {
  TKeyFrameValueArray v = defaults();
  KeyFrameControls controls = KeyFrameToControls(v);
  controls[C::EditRotate] = "-12" + kDeg;
  controls[C::EditAlpha] = "150%";
  // Clearing the check box wins over the alpha edit: 0 is stored although the text says 55%.
  controls.shadowChecked = false;
  controls[C::EditAlphaShadow] = "55%";
  // Colour parts are bytes stored as fractions of 255, so 51 becomes 0.2.
  controls.shadowColour = {255, 0, 51};
  // This edit shares its stored angle with EditRotate, so the two compete and the layer kind has
  // to decide which is written.
  controls[C::EditCameraRotate] = "90" + kDeg;
  // The empty braces leave both kind flags false, which means an ordinary layer: neither the
  // camera's nor the 3D text's controls are written.
  ControlsToKeyFrame(controls, {}, v);
  EXPECT_DOUBLE_EQ(v[KeyFrameValueAngleOXY], -12);  // the camera's edit is not written for a layer
  EXPECT_DOUBLE_EQ(v[KeyFrameValueAlpha], 1);
  EXPECT_DOUBLE_EQ(v[KeyFrameValueShadowColorW], 0);
  EXPECT_DOUBLE_EQ(v[KeyFrameValueShadowColorX], 1);
  EXPECT_DOUBLE_EQ(v[KeyFrameValueShadowColorZ], 0.2);
  EXPECT_DOUBLE_EQ(v[KeyFrameValueLightDirTheta], -50);  // 3D text values stay for other kinds

  const KeyFrameControls shown = KeyFrameToControls(v);
  EXPECT_EQ(shown[C::EditRotate], "-12" + kDeg);
  EXPECT_EQ(shown[C::EditAlpha], "100%");
  EXPECT_FALSE(shown.shadowChecked);

  // "Тень" on again: the edit shows 80 % and 0.8 is stored.
  KeyFrameControls again = shown;
  again.shadowChecked = true;
  // Checking the box alone does not supply an alpha, so the text that goes with it is set as well.
  again[C::EditAlphaShadow] = ShadowCheckText(true);
  ControlsToKeyFrame(again, {}, v);
  EXPECT_DOUBLE_EQ(v[KeyFrameValueShadowColorW], 0.8);
  EXPECT_TRUE(KeyFrameToControls(v).shadowChecked);
  EXPECT_EQ(KeyFrameToControls(v)[C::EditAlphaShadow], "80%");
  EXPECT_EQ(ShadowCheckText(false), "0%");
  EXPECT_EQ(UnitEditText(keyControlRow(C::EditCameraRotate), -15), "-15" + kDeg);
  EXPECT_EQ(UnitEditText(keyControlRow(C::EditSoftShadow), 40), "40%");

  // The camera's controls override the layer controls' view values.
  KeyFrameControls camera = KeyFrameToControls(v);
  camera[C::EditCameraRotate] = "90" + kDeg;
  camera[C::EditCameraScaleZ] = "-50%";
  // EditRotate still shows the old -12 here, and the camera flag makes the 90 win.
  ControlsToKeyFrame(camera, {.text3D = false, .camera = true}, v);
  EXPECT_DOUBLE_EQ(v[KeyFrameValueAngleOXY], 90);
  EXPECT_DOUBLE_EQ(v[KeyFrameValueTranslateZ], 8);

  // 3D text: its contour comes from its track bar and its own values are written.
  KeyFrameControls text = KeyFrameToControls(v);
  text.number[static_cast<std::size_t>(C::TrackBar3dTextBorder)] = 50;
  // The 2D border edit maps to the same value and its 0% would store 1. The expected 5 comes from
  // the track bar, 1 + 50 * 0.08.
  text[C::EditSizeBorder] = "0%";
  text[C::Edit3dTextLight2] = "120" + kDeg;
  ControlsToKeyFrame(text, {.text3D = true, .camera = false}, v);
  EXPECT_DOUBLE_EQ(v[KeyFrameValueBorder], 5);
  EXPECT_DOUBLE_EQ(v[KeyFrameValueLightDirTheta], 120);
}

// Values the texts cannot hold exactly: writing any of them back from its
// text would change it.
TKeyFrameValueArray oddValues() {
  TKeyFrameValueArray v = defaults();
  double odd = 0.1234567;
  // The offset grows before each use, so the first value gains 0.1345678 and each later one
  // 0.0111111 more than the one before. That leaves digits no rounded text can hold.
  for (double& value : v) value += (odd += 0.0111111);
  v[KeyFrameValueTranslateX] = 1;  // a camera X of 1 shows as 11.90
  // Shown as 43%, which would read back as 0.43.
  v[KeyFrameValueShadowColorW] = 0.4321;
  v[KeyFrameValueAlpha] = 0.5555;
  return v;
}

// Changing one control writes its value and leaves every other value
// exactly as stored.
TEST(KeyFrameControlsTest, OnlyTheChangedControlIsWrittenBack) {
  // Every control is tried by itself on a fresh copy of the odd values, with the flags that let it
  // be written.
  for (const KeyControlRow& row : keyControlTable()) {
    SCOPED_TRACE(std::string(row.objectName));
    // These five rows are written only for 3D text, so without the flag their change would be
    // ignored and the test would fail.
    const bool text3D = row.control == C::TrackBar3dTextBorder || row.control == C::Edit3dTextFormValue1 ||
                        row.control == C::TrackBar3dTextWaves || row.control == C::Edit3dTextLight1 ||
                        row.control == C::Edit3dTextLight2;
    // The camera rows are recognised by their widget names, so a new camera control needs "Camera"
    // in its name to be tested with the right flag.
    const bool camera = row.objectName.find("Camera") != std::string_view::npos;
    const TKeyFrameValueArray before = oddValues();
    TKeyFrameValueArray v = before;
    KeyFrameControls controls = KeyFrameToControls(v);
    const std::size_t i = static_cast<std::size_t>(row.control);
    // One step away from what it shows, inside its range.
    const int number = controls.number[i] < std::max(row.maxValue, 10) ? controls.number[i] + 1 : controls.number[i] - 1;
    switch (row.form) {
      case KeyControlForm::UnitEdit: controls.text[i] = UnitEditText(row, number); break;
      // No position held by oddValues() shows as 12.50, so this counts as a change.
      case KeyControlForm::DecimalEdit: controls.text[i] = "12.50"; break;
      case KeyControlForm::TrackBar:
      case KeyControlForm::ButtonTag: controls.number[i] = number; break;
    }
    ControlsToKeyFrame(controls, {.text3D = text3D, .camera = camera}, v);
    EXPECT_NE(v[row.value], before[row.value]) << "the changed control is written";
    for (std::size_t value = 0; value < v.size(); ++value) {
      if (value == static_cast<std::size_t>(row.value)) continue;
      // The comparison is exact on purpose: a tolerance could hide a value that went through its
      // text and came back slightly different.
      EXPECT_EQ(v[value], before[value]) << "value " << value;
    }
  }
}

TEST(KeyFrameControlsTest, ACameraXOfOneStaysExactlyOneAfterAnUnrelatedEdit) {
  TKeyFrameValueArray v = defaults();
  v[KeyFrameValueTranslateX] = 1;
  KeyFrameControls controls = KeyFrameToControls(v);
  // Reading 11.90 back would give 0.119 * 8.4 = 0.9996 instead of 1.
  EXPECT_EQ(controls[C::EditPosCameraX], "11.90");
  // The depth is the one edit made: 25% is a quarter of the way to -4, so -1 is stored.
  controls[C::EditCameraScaleZ] = "25%";
  ControlsToKeyFrame(controls, {.text3D = false, .camera = true}, v);
  EXPECT_EQ(v[KeyFrameValueTranslateX], 1.0);
  EXPECT_DOUBLE_EQ(v[KeyFrameValueTranslateZ], -1);
  // The shadow colour and "Тень" untouched keep the shadow as it was.
  v[KeyFrameValueShadowColorX] = 0.3;
  // As a text this is 33%, so writing it back would lose the last digit.
  v[KeyFrameValueShadowColorW] = 0.333;
  // The controls were filled before the values above changed, so they are filled again. Alpha is
  // then the one control that differs from the key frame.
  controls = KeyFrameToControls(v);
  controls[C::EditAlpha] = "50%";
  ControlsToKeyFrame(controls, {}, v);
  // A round trip through a byte would also change this one, since 0.3 * 255 = 76.5 is not a whole
  // number.
  EXPECT_EQ(v[KeyFrameValueShadowColorX], 0.3);
  EXPECT_EQ(v[KeyFrameValueShadowColorW], 0.333);
  EXPECT_DOUBLE_EQ(v[KeyFrameValueAlpha], 0.5);
}

TEST(KeyFrameControlsTest, TrackBarRanges) {
  // An empty range means that the function reports no track bar range for the control, which holds
  // even for TrackBar3dTextBorder.
  const struct {
    C control;
    std::optional<KeyTrackRange> range;
    bool copiesWhileFilling;
  } cases[] = {
      {C::EditAlphaShadow, KeyTrackRange{1, 100}, false},      {C::EditSoftShadow, KeyTrackRange{1, 100}, false},
      {C::EditSizeBorder, KeyTrackRange{0, 100}, false},       {C::Edit3dTextFormValue1, KeyTrackRange{-100, 100}, false},
      {C::TrackBar3dTextWaves, KeyTrackRange{0, 24}, false},   {C::Edit3dTextLight1, KeyTrackRange{0, 360}, false},
      {C::Edit3dTextLight2, KeyTrackRange{0, 360}, false},     {C::EditCameraRotate, KeyTrackRange{-180, 180}, true},
      {C::EditCameraScaleZ, KeyTrackRange{-100, 100}, true},   {C::TrackBar3dTextBorder, std::nullopt, false},
      {C::EditAlpha, std::nullopt, false},                     {C::EditCameraRotateY, std::nullopt, false},
      {C::EditPosCameraX, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(keyControlRow(c.control).objectName));
    // The lower ends matter to the shown texts: soft shadow starts at 1, which is why a stored 1.0
    // shows as 1% and not 0%.
    EXPECT_EQ(KeyControlTrackRange(c.control), c.range);
    EXPECT_EQ(KeyTrackCopiesWhileFilling(c.control), c.copiesWhileFilling);
  }
}

TEST(KeyFrameControlsTest, TidyingTypedText) {
  // Without a digit there is nothing to tidy, so no result comes back, whether the text is empty,
  // a lone minus or only the unit.
  EXPECT_EQ(TidyUnitEditText("", kUnitDegree), std::nullopt);
  EXPECT_EQ(TidyUnitEditText("-", kUnitDegree), std::nullopt);
  EXPECT_EQ(TidyUnitEditText("-" + kDeg, kUnitDegree), std::nullopt);
  EXPECT_EQ(TidyUnitEditText(" % ", kUnitPercent), std::nullopt);
  const auto minusTwelve = TidyUnitEditText("-12" + kDeg, kUnitDegree);
  // The result is optional and is dereferenced below, so the test must stop here if it is empty.
  ASSERT_TRUE(minusTwelve);
  EXPECT_EQ(minusTwelve->text, "-12" + kDeg);
  // The caret lands after the last digit and before the unit, so typing goes on inside the number:
  // position 3 in "-12" with its degree sign.
  EXPECT_EQ(minusTwelve->caret, 3);
  // Unit signs and spaces typed among the digits are dropped and a single unit is put at the end.
  const auto typedInside = TidyUnitEditText("4%5 %", kUnitPercent);
  ASSERT_TRUE(typedInside);
  EXPECT_EQ(typedInside->text, "45%");
  EXPECT_EQ(typedInside->caret, 2);
  EXPECT_EQ(TidyUnitEditText("1x", kUnitPercent)->text, "-1%");
}

TEST(KeyFrameControlsTest, SpinArrows) {
  const KeyControlRow& alpha = keyControlRow(C::EditAlpha);
  EXPECT_EQ(UnitEditStep(alpha, "50%", 1), "51%");
  // At a bound the arrow leaves the text as it is and does not wrap round.
  EXPECT_EQ(UnitEditStep(alpha, "100%", 1), "100%");
  EXPECT_EQ(UnitEditStep(alpha, "0%", -1), "0%");
  EXPECT_EQ(UnitEditStep(alpha, "", 1), "1");  // unreadable reads as MinValue
  const KeyControlRow& mask = keyControlRow(C::EditMaskX);
  EXPECT_EQ(UnitEditStep(mask, "0%", -1), "0%");  // not below 0 even with a negative MinValue
  const KeyControlRow& rotate = keyControlRow(C::EditRotate);
  EXPECT_EQ(UnitEditStep(rotate, "0" + kDeg, -1), "-1" + kDeg);
  // The rotation's lower stop is -9999, so a further step down changes nothing.
  EXPECT_EQ(UnitEditStep(rotate, "-9999" + kDeg, -1), "-9999" + kDeg);
  const KeyControlRow& zoom = keyControlRow(C::EditCameraScaleZ);
  // Depth may go below zero, unlike the mask position above.
  EXPECT_EQ(UnitEditStep(zoom, "0%", -1), "-1%");
  // Equal bounds: one up or down without limits.
  const KeyControlRow& scale = keyControlRow(C::EditScaleX);
  EXPECT_EQ(UnitEditStep(scale, "0%", -1), "-1%");
  EXPECT_EQ(UnitEditStep(scale, "1000%", 1), "1001%");
}

TEST(KeyFrameControlsTest, KeyFilter) {
  const KeyControlRow& alpha = keyControlRow(C::EditAlpha);
  const KeyControlRow& rotate = keyControlRow(C::EditRotate);
  const KeyControlRow& scale = keyControlRow(C::EditScaleX);
  // Digits, backspace and the control codes 3, 22 and 24 pass even in an edit that refuses a
  // minus.
  for (const char32_t key : {U'0', U'9', U'\b', char32_t{3}, char32_t{22}, char32_t{24}}) {
    EXPECT_TRUE(UnitEditAcceptsKey(alpha, key));
  }
  // The unit signs are refused as typed keys although the edit shows one, and so are both decimal
  // separators, because these edits hold whole numbers.
  for (const char32_t key : {U'a', U'.', U',', U' ', U'%', U'+', U'\u00b0'}) {
    EXPECT_FALSE(UnitEditAcceptsKey(alpha, key));
  }
  // Whether a minus passes depends on the row: alpha ends at 0, while rotation and scale can go
  // below it.
  EXPECT_FALSE(UnitEditAcceptsKey(alpha, U'-'));
  EXPECT_TRUE(UnitEditAcceptsKey(rotate, U'-'));
  EXPECT_TRUE(UnitEditAcceptsKey(scale, U'-'));
}

TEST(KeyFrameControlsTest, NudgeButtons) {
  TKeyFrameValueArray v = defaults();
  v[KeyFrameValueTranslateX] = 8.4;
  KeyFrameControls controls = KeyFrameToControls(v);
  // A nudge changes the controls only, and the key frame stays as it was until ControlsToKeyFrame
  // runs. One step is 4, so 100.00 becomes 104.00.
  ApplyKeyNudge(controls, KeyNudge::PosRight);
  ApplyKeyNudge(controls, KeyNudge::PosUp);
  EXPECT_EQ(controls[C::EditPosLayerX], "104.00");
  // Up is negative, as the stored Y grows downwards.
  EXPECT_EQ(controls[C::EditPosLayerY], "-4.00");
  ApplyKeyNudge(controls, KeyNudge::PosCentre);
  EXPECT_EQ(controls[C::EditPosLayerX], "0.00");
  EXPECT_EQ(controls[C::EditPosLayerY], "0.00");

  // The tag picks axis and direction in steps of 5 degrees, and the flag chooses between the
  // layer's and the camera's edits.
  ApplyKeyNudge(controls, *RotateNudgeFromTag(1, false));
  ApplyKeyNudge(controls, *RotateNudgeFromTag(3, false));
  EXPECT_EQ(controls[C::EditRotateY], "5" + kDeg);
  EXPECT_EQ(controls[C::EditRotateZ], "-5" + kDeg);
  ApplyKeyNudge(controls, *RotateNudgeFromTag(4, true));
  EXPECT_EQ(controls[C::EditCameraRotateZ], "5" + kDeg);
  // The camera nudge must leave the layer's edit alone, although both stand for the same kind of
  // turn.
  EXPECT_EQ(controls[C::EditRotateZ], "-5" + kDeg);
  // Tag 0 sets the rotation back to zero.
  ApplyKeyNudge(controls, *RotateNudgeFromTag(0, false));
  EXPECT_EQ(controls[C::EditRotateY], "0" + kDeg);
  // Tags past 4 give no nudge, so a caller must check the result before dereferencing it as the
  // lines above do.
  EXPECT_EQ(RotateNudgeFromTag(5, false), std::nullopt);

  ApplyKeyNudge(controls, KeyNudge::ShadowUp);
  ApplyKeyNudge(controls, KeyNudge::ShadowRight);
  ControlsToKeyFrame(controls, {}, v);
  // Shadow offsets are stored as hundredths, so 12 becomes 0.12 and 20 becomes 0.20.
  EXPECT_NEAR(v[KeyFrameValueShadowVecY], 0.12, 1e-12);
  EXPECT_NEAR(v[KeyFrameValueShadowVecX], 0.20, 1e-12);

  ApplyKeyNudge(controls, *MaskNudgeFromTag(1));
  ApplyKeyNudge(controls, *MaskNudgeFromTag(3));
  EXPECT_EQ(controls[C::EditMaskY], "45%");
  EXPECT_EQ(controls[C::EditMaskX], "55%");
  // Unlike the rotation tags, 0 has no meaning for the mask and gives no nudge.
  EXPECT_EQ(MaskNudgeFromTag(0), std::nullopt);
}

TEST(KeyFrameControlsTest, Colours) {
  TKeyFrameValueArray v = defaults();
  // The named value is the first of three in a row, so green goes to the Y slot as 128 / 255.
  StoreKeyColour(v, KeyFrameValueConturColorX, {10, 128, 255});
  EXPECT_DOUBLE_EQ(v[KeyFrameValueConturColorY], 128 / 255.0);
  EXPECT_EQ(ShowKeyColour(v, KeyFrameValueConturColorX), (KeyColour{10, 128, 255}));
  v[KeyFrameValueShadowColorX] = 7;  // out of range is shown limited
  // A stored 7 would be 1785 as a byte, so it is cut to 255 for display.
  EXPECT_EQ(ShowKeyColour(v, KeyFrameValueShadowColorX).red, 255);
}

}  // namespace
}  // namespace zt::app::editor
