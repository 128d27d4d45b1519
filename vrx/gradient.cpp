/*
 * Holds a gradient as 32-bit colour stops with a style, shift, angle and direction, and paints it
 * into a bitmap. Draw turns the stops into a 256-entry ramp, makes a pattern from it, rotates that
 * when there is an angle, and stretches the result over the buffer. TVrxGradient adds a file name:
 * changing it loads that file over the current values. A loaded file may name another, so loading
 * can nest, bounded by a per-thread counter. One shared folder manager turns stored names into
 * full paths on loading and back on saving.
 */
#include "vrx/gradient.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <variant>

#include "foundation/path_helpers.h"
#include "platform/raster/affine.h"
#include "platform/raster/draw.h"
#include "platform/raster/resamplers.h"
#include "vrx/folder_manager.h"
#include "vrx/history_scopes.h"
#include "vrx/packed.h"
#include "vrx/packed_file_name.h"

namespace zt::vrx {

namespace {

// More stops than any gradient file needs; a longer list is refused.
constexpr std::size_t kMaxStops = 4096;
// Shift and angle beyond these are refused in a stored gradient.
constexpr float kMaxShift = 1.0e6f;
constexpr float kMaxAngle = 1.0e6f;
// Gradient files that name further gradient files are followed this deep.
constexpr int kMaxFileDepth = 8;
// Counts the ChangeFileName calls now loading on this thread. Two files that name each other would
// otherwise load without end.
thread_local int tFileDepth = 0;

bool undoOrRedo(TVrxHistoryAction Action) { return Action == fha_Undo || Action == fha_Redo; }

TVrxManagerFolder* gFolders = nullptr;

int channelOf(std::uint32_t c, int bits) { return int((c >> bits) & 0xFFu); }

// Spreads t from 0 to 1 evenly over the gaps between stops and mixes the two neighbours. With
// three stops, t = 0.25 gives a = 0.5, k = 0 and f = 0.5: half of stop 0 and half of stop 1.
std::uint32_t colourAt(const TArrayOfColor32& stops, bool reverse, float t) {
  const std::size_t n = stops.size();
  auto stop = [&](std::size_t i) { return reverse ? stops[n - 1 - i] : stops[i]; };
  if (t >= 1.0f) return stop(n - 1);
  if (t <= 0.0f) return stop(0);
  const float a = t * float(n - 1);
  const std::size_t k = std::size_t(a);
  const float f = a - float(k);
  const std::uint32_t c0 = stop(k), c1 = stop(k + 1);
  std::uint32_t out = 0;
  for (int bits = 0; bits < 32; bits += 8) {
    const float v = (1.0f - f) * float(channelOf(c0, bits)) + f * float(channelOf(c1, bits));
    // The mix is cut down, not rounded: halfway between 0 and 255 is 127.5, stored as 127. The top
    // byte is mixed like the others.
    out |= std::uint32_t(std::clamp(int(v), 0, 255)) << bits;
  }
  return out;
}

// One stored stop: decimal, or "$" and hexadecimal; a 32-bit value.
std::uint32_t parseStop(std::string_view item) {
  std::string_view digits = item;
  int base = 10;
  bool negative = false;
  if (!digits.empty() && digits.front() == '$') {
    digits.remove_prefix(1);
    base = 16;
  } else if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  // Hexadecimal may use all 32 bits, decimal just the signed range: "$FFFFFFFF" passes and
  // "4294967295" does not, though "-1" gives the same bits.
  const bool fits = base == 16 ? value <= 0xFFFFFFFFull : (negative ? value <= 0x80000000ull : value <= 0x7FFFFFFFull);
  // from_chars stops quietly at the first foreign character, so the end is compared too: "12x" is
  // refused, as are "$" alone and an empty item.
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || !fits)
    throw VrxError("'" + std::string(item) + "' is not a valid integer value");
  return negative ? std::uint32_t(0u - std::uint32_t(value)) : std::uint32_t(value);
}

TArrayOfColor32 parseStops(std::string_view text) {
  TArrayOfColor32 stops;
  while (!text.empty()) {
    // A final ";" is allowed, as the text is then empty and the loop ends; an empty item between
    // two separators reaches parseStop and throws.
    const std::size_t cut = text.find(';');
    const std::string_view item = text.substr(0, cut);
    if (stops.size() == kMaxStops) throw VrxError("too many gradient stops");
    stops.push_back(parseStop(item));
    if (cut == std::string_view::npos) break;
    text.remove_prefix(cut + 1);
  }
  return stops;
}

std::string stopsText(const TArrayOfColor32& stops) {
  std::string text;
  text.reserve(stops.size() * 10);
  char item[16];
  for (std::uint32_t c : stops) {
    // Eight padded digits with "$" and ";" make ten characters, the length reserved per stop, and
    // parseStops reads this form back exactly.
    std::snprintf(item, sizeof item, "$%08X;", unsigned(c));
    text += item;
  }
  return text;
}

// The attribute Name read by Parse into Field; true also when it is absent.
template <class T, class Parse>
bool storedField(const TVrxXmlNote& Note, const char* Name, Parse parse, T& Field) {
  const char* text = Note.Element().attributeText(Name);
  if (!text) return true;
  const auto value = parse(text);
  if (!value) return false;
  Field = *value;
  return true;
}

std::unique_ptr<raster::Resampler> wrappingCopy(const raster::Resampler& resampler) {
  // A clone, so that setting the wrap mode leaves the target bitmap's own resampler as it was.
  auto copy = resampler.clone();
  copy->setAccessMode(raster::PixelAccessMode::Wrap);
  return copy;
}

}  // namespace

raster::GradientRamp VrxGradientRamp(const TArrayOfColor32& Colors, float Shift, bool Reverse) {
  raster::GradientRamp ramp{};
  if (Colors.empty()) return ramp;
  for (int i = 0; i < 256; ++i) {
    // The factor is 1/256, so with Shift 1 the last entry has t = 255/256 and ends just short of
    // the last stop: a channel running from 0 to 255 gets 254. With Shift 2 the last stop is
    // reached at entry 128 and held from there; with Shift 0 or below all entries are the first
    // stop.
    const float t = float(i) * 0.00390625f * Shift;
    ramp[std::size_t(i)] = colourAt(Colors, Reverse, t);
  }
  return ramp;
}

// TVrxGradientData

void TVrxGradientData::Construct() {
  TVrxObject6::Construct();
  mColors.clear();
  mStyle = gsLinearH;
  mShift = 1.0f;
  mAngle = 0.0f;
  mReverse = false;
}

void TVrxGradientData::Destruct() {
  mColors.clear();
  TVrxObject6::Destruct();
}

void TVrxGradientData::Empty() {
  VrxChangeBracket bracket(mHistory, this);
  Updated(kUpdateRebuild, [&] {
    SetColors({});
    SetStyle(gsLinearH);
    SetShift(1.0f);
    SetAngle(0.0f);
    SetReverse(false);
  });
}

// Works on the list directly, with no history record and no update. The new stop is 0, fully
// transparent black, and its index is returned.
int TVrxGradientData::AddColor() {
  mColors.push_back(0);
  return int(mColors.size()) - 1;
}

int TVrxGradientData::AddColor(std::uint8_t R, std::uint8_t G, std::uint8_t B) {
  mColors.push_back(0xFF000000u | std::uint32_t(R) << 16 | std::uint32_t(G) << 8 | B);
  return int(mColors.size()) - 1;
}

void TVrxGradientData::RemoveColor(int Id) {
  // An empty list has to leave here, since std::clamp needs a low bound not above the high one.
  // Otherwise an Id out of range takes the nearest end: with three stops, 9 removes the last and
  // -1 the first.
  if (mColors.empty()) return;
  const int last = int(mColors.size()) - 1;
  mColors.erase(mColors.begin() + std::clamp(Id, 0, last));
}

// An exception from the raster calls or from lack of memory ends the drawing quietly, since none
// may leave a noexcept method; the buffer keeps what it held at that point.
void TVrxGradientData::Draw(raster::Bitmap32& Buffer) const noexcept {
  try {
    if (Buffer.empty() || mColors.size() < 2 || !std::isfinite(mAngle)) return;
    const raster::GradientRamp ramp = VrxGradientRamp(mColors, mShift, mReverse);
    raster::Bitmap32 pattern;
    pattern.setResampler(wrappingCopy(Buffer.resampler()));
    raster::drawGradientPattern(pattern, static_cast<raster::GradientStyle>(mStyle), ramp,
                                raster::RadialRounding::Truncate);
    if (mAngle == 0.0f) {
      raster::stretch(Buffer, Buffer.boundsRect(), pattern);
      return;
    }
    const raster::FloatRect source{0, 0, float(pattern.width()), float(pattern.height())};
    raster::AffineTransform turn;
    turn.rotate(mAngle, pattern.width() / 2.0, pattern.height() / 2.0);
    // Measured before the shift: the turned pattern may start at negative positions, so its box is
    // moved to 0,0. A box with left -21 moves right by 21.
    const raster::IntRect bounds = turn.transformedBoundsInt(source);
    turn.translate(-bounds.left, -bounds.top);
    raster::Bitmap32 turned(bounds.width(), bounds.height());
    turned.setResampler(wrappingCopy(Buffer.resampler()));
    raster::drawTransformed(turned, pattern, turn);
    raster::stretch(Buffer, Buffer.boundsRect(), turned);
  } catch (...) {
  }
}

void TVrxGradientData::ChangeColors(const TArrayOfColor32& NewValue, const TArrayOfColor32& OldValue) {
  recordedChange(kUpdateRebuild, "Colors", mColors, NewValue, OldValue);
}

void TVrxGradientData::ChangeStyle(TVrxGradientStyle NewValue, TVrxGradientStyle OldValue) {
  Updated(kUpdateRebuild, [&] {
    RecordValue("Style", std::int64_t{NewValue}, std::int64_t{OldValue});
    mStyle = NewValue;
  });
}

void TVrxGradientData::ChangeShift(float NewValue, float OldValue) {
  Updated(kUpdateRebuild, [&] {
    RecordValue("Shift", double{NewValue}, double{OldValue});
    mShift = NewValue;
  });
}

void TVrxGradientData::ChangeAngle(float NewValue, float OldValue) {
  Updated(kUpdateRebuild, [&] {
    RecordValue("Angle", double{NewValue}, double{OldValue});
    mAngle = NewValue;
  });
}

void TVrxGradientData::ChangeReverse(bool NewValue, bool OldValue) {
  Updated(kUpdateRebuild, [&] {
    RecordValue("Reverse", NewValue, OldValue);
    mReverse = NewValue;
  });
}

void TVrxGradientData::AssignProperties(const TVrxObject* From, const TVrxObject* Target) {
  TVrxObject6::AssignProperties(From, Target);
  if (!CopiesLevel(StaticClass(), From, Target)) return;
  const auto* source = static_cast<const TVrxGradientData*>(From);
  SetColors(source->mColors);
  SetStyle(source->mStyle);
  SetShift(source->mShift);
  SetAngle(source->mAngle);
  SetReverse(source->mReverse);
}

void TVrxGradientData::AfterChange() {
  // The owning fill counts a change of its gradient as its own.
  if (UpdateLevel() > 0)
    if (auto* owner = dynamic_cast<TVrxObject2*>(Owner())) owner->SetUpdateLevel(kUpdateRebuild);
  TVrxObject6::AfterChange();
}

void TVrxGradientData::ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) {
  if (undoOrRedo(Action)) {
    TVrxHistoryValue value;
    if (Note.GetValue(this, "Colors", Action, value))
      if (const auto* stops = std::get_if<std::vector<std::uint32_t>>(&value)) mColors = *stops;
    if (Note.GetValue(this, "Style", Action, value)) {
      const std::int64_t style = VrxValueToInt(value);
      // A style outside the enum is ignored and the current one kept, since Draw casts mStyle
      // straight to the raster style.
      if (style >= gsRadialC && style <= gsButterfly) mStyle = static_cast<TVrxGradientStyle>(style);
    }
    if (Note.GetValue(this, "Shift", Action, value)) mShift = static_cast<float>(VrxValueToDouble(value));
    if (Note.GetValue(this, "Angle", Action, value)) mAngle = static_cast<float>(VrxValueToDouble(value));
    if (Note.GetValue(this, "Reverse", Action, value)) mReverse = VrxValueToBool(value);
  }
  TVrxObject6::ApplyHistory(Action, Note);
}

bool TVrxGradientData::LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxObject6::LoadNoteProp(Note, Pack)) return false;
  // Every field is checked before any is taken: a present attribute must
  // read as its kind and lie in its range.
  int style = gsLinearH;
  float shift = 1.0f, angle = 0.0f;
  bool reverse = false;
  if (!storedField(Note, "Style", VrxTextToInt, style) || style < gsRadialC || style > gsButterfly) return false;
  // The finite test is needed beside the limit: a NaN compares false with kMaxShift and would
  // pass.
  if (!storedField(Note, "Shift", VrxTextToFloat, shift) || !std::isfinite(shift) || std::fabs(shift) > kMaxShift)
    return false;
  if (!storedField(Note, "Angle", VrxTextToFloat, angle) || !std::isfinite(angle) || std::fabs(angle) > kMaxAngle)
    return false;
  if (!storedField(Note, "Reverse", VrxTextToBool, reverse)) return false;
  // Parsed into a local because a bad stop throws; the fields set below are then still as they
  // were.
  TArrayOfColor32 stops = parseStops(Note.Element().text());
  mColors = std::move(stops);
  mStyle = static_cast<TVrxGradientStyle>(style);
  mShift = shift;
  mAngle = angle;
  mReverse = reverse;
  return true;
}

bool TVrxGradientData::SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxObject6::SaveNoteProp(Note, Pack)) return false;
  Note.SetProperty("Style", int{mStyle}, int{gsLinearH});
  Note.SetProperty("Shift", mShift, 1.0f);
  Note.SetProperty("Angle", mAngle, 0.0f);
  Note.SetProperty("Reverse", mReverse, false);
  Note.Element().setText(stopsText(mColors));
  return true;
}

// TVrxGradient

void TVrxGradient::SetFolders(TVrxManagerFolder* Folders) { gFolders = Folders; }
TVrxManagerFolder* TVrxGradient::Folders() { return gFolders; }

void TVrxGradient::Construct() {
  TVrxGradientData::Construct();
  mFileName.clear();
}

void TVrxGradient::SetFileName(const std::string& Value) {
  const std::string value = ExtractFileNameNoExt(Value).empty() ? std::string() : Value;
  if (value != mFileName) ChangeFileName(value, mFileName);
}

void TVrxGradient::ChangeFileName(const std::string& NewValue, const std::string& OldValue) {
  // The name is recorded before the pause below, or the history would miss it.
  recordedChange(kUpdateRebuild, "FileName", mFileName, NewValue, OldValue);
  // What the file sets is part of the name change, not a change of its own;
  // the history's recording state is given back as it was.
  VrxHistoryPause pause(mHistory);
  // Eight nested files are loaded; a ninth leaves the gradient empty instead.
  if (tFileDepth >= kMaxFileDepth) {
    Empty();
    return;
  }
  ++tFileDepth;
  struct Leave {
    ~Leave() { --tFileDepth; }
  } leave;
  Load(mFileName, nullptr);
}

bool TVrxGradient::Load(const std::string& FileName, TVrxPacked* Pack) {
  // A copy, because loading can change mFileName, and FileName may be a reference to it, as in the
  // call from ChangeFileName.
  const std::string name = FileName.empty() ? mFileName : FileName;
  if (TVrxGradientData::Load(name, Pack)) return true;
  Empty();
  return false;
}

bool TVrxGradient::Save(const std::string& FileName, TVrxPacked* Pack) {
  const std::string name = FileName.empty() ? mFileName : FileName;
  return TVrxGradientData::Save(name, Pack);
}

void TVrxGradient::AssignProperties(const TVrxObject* From, const TVrxObject* Target) {
  TVrxGradientData::AssignProperties(From, Target);
  if (!CopiesLevel(StaticClass(), From, Target)) return;
  // Comes last, because a new name loads its file over the values just copied; with the same name
  // the copied values stay.
  SetFileName(static_cast<const TVrxGradient*>(From)->mFileName);
}

void TVrxGradient::ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) {
  TVrxGradientData::ApplyHistory(Action, Note);
  if (undoOrRedo(Action)) {
    TVrxHistoryValue value;
    // Goes through the setter and after the base call: if the name differs, its file is loaded
    // over the values put back above.
    if (Note.GetValue(this, "FileName", Action, value)) SetFileName(VrxValueToString(value));
  }
}

bool TVrxGradient::LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxGradientData::LoadNoteProp(Note, Pack)) return false;
  std::string name = Note.GetProperty("FileName", std::string());
  if (!name.empty()) {
    // Turns a stored name such as "Set\one.xml" into a full path; temporary folders are tried
    // before base ones, and a name found in neither stays as it is.
    if (gFolders) name = gFolders->PathCollapse(name, fmffBase | fmffTemp);
    SetFileName(name);
  }
  return true;
}

bool TVrxGradient::SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxGradientData::SaveNoteProp(Note, Pack)) return false;
  if (mFileName.empty()) return true;
  std::string stored = mFileName;
  if (!Pack) {
    // Without a pack just the base folders are taken off, so a file elsewhere keeps its full path,
    // with its slashes turned.
    if (gFolders) stored = gFolders->PathExpand(mFileName, fmffBase);
  } else if (gFolders && gFolders->CheckPath(mFileName, fmffBase | fmffAdvance)) {
    stored = gFolders->PathExpand(mFileName, fmffBase | fmffAdvance);
  } else if (gFolders && gFolders->CheckPath(mFileName, fmffTemp)) {
    // Temporary folders get their own call after base and advance: a single call with all three
    // groups would try the temporary ones first.
    stored = gFolders->PathExpand(mFileName, fmffTemp);
  } else {
    // A file outside the managed folders travels in the pack.
    stored = VrxPackFileName(mFileName, *Pack);
  }
  Note.SetProperty("FileName", stored, std::string());
  return true;
}

void registerGradientClasses() {
  RegisterVrxClass<TVrxGradientData>();
  RegisterVrxClass<TVrxGradient>();
}

}  // namespace zt::vrx
