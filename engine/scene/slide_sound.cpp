/*
 * Keeps the sounds of a slide and turns them into one separated string and back. Saving appends
 * the values in a fixed order; loading clears the record, splits the text into views and reads
 * them by position, so writer and reader have to change together. Names pass through SetFileName
 * on the way in, which refuses those the separator scheme could not carry. Copying between records
 * takes the same path through the string.
 */
#include "engine/scene/slide_sound.h"

#include "foundation/number_text.h"
#include "foundation/path_forms.h"

#include <charconv>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

namespace zt::engine {

namespace {

// Two tracks of six values each, then start type and start time.
constexpr std::size_t kSlideAudioFieldCount = 14;

void appendInteger(std::string& out, std::int64_t value) {
  // The longest 64-bit value, with its minus sign, takes 20 characters, so the conversion cannot
  // run out of room. to_chars writes no terminating zero, hence the append up to res.ptr.
  char buffer[24];
  const auto res = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, res.ptr);
  out += kSlideAudioSeparator;
}

// The order here is the one readTrack expects at offsets 0 to 5.
void appendTrack(std::string& out, const TBassTrack& track) {
  out += track.FileName();
  out += kSlideAudioSeparator;
  appendInteger(out, track.CutBegin);
  appendInteger(out, track.CutEnd);
  appendInteger(out, track.FaderIn);
  appendInteger(out, track.FaderOut);
  appendInteger(out, track.VolumeTrack);
}

// The fields of a slide-sound string: split at "***" and at every line break
// ("\r\n" counts once); a break at the very end opens no further field.
std::vector<std::string_view> splitFields(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t breakLength = 0;
    // The scan takes the leftmost match, so "a****b" splits into "a" and "*b". A star at the end
    // of a name would thus move into the next field.
    if (text.compare(i, kSlideAudioSeparator.size(), kSlideAudioSeparator) == 0) {
      breakLength = kSlideAudioSeparator.size();
    } else if (text[i] == '\r') {
      breakLength = (i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
    } else if (text[i] == '\n') {
      breakLength = 1;
    }
    if (breakLength == 0) {
      ++i;
      continue;
    }
    // Two separators in a row give an empty field, which keeps the later fields at their positions
    // when a file name is empty.
    fields.push_back(text.substr(start, i - start));
    i += breakLength;
    start = i;
  }
  if (start < text.size()) fields.push_back(text.substr(start));
  return fields;
}

void readInt64(std::string_view field, std::int64_t& value) {
  // On unreadable text the value stays as it was, which is the cleared default because
  // LoadFromString clears first.
  if (const auto parsed = parseInteger(field)) value = *parsed;
}

void readInt32(std::string_view field, int& value) {
  const auto parsed = parseInteger(field);
  // The range is tested before narrowing, so 3000000000 leaves the default in place instead of
  // wrapping to a negative number.
  if (parsed && *parsed >= std::numeric_limits<int>::min() && *parsed <= std::numeric_limits<int>::max())
    value = static_cast<int>(*parsed);
}

// Reads one track from fields[first] .. fields[first + 5].
void readTrack(const std::vector<std::string_view>& fields, std::size_t first, TBassTrack& track) {
  // A field holds no separator and no line break, but it may end in "*" (as in
  // "a*\n"): such a name could not be written back, so the name stays empty.
  if (!track.SetFileName(fields[first])) track.Clear();
  readInt64(fields[first + 1], track.CutBegin);
  readInt64(fields[first + 2], track.CutEnd);
  readInt32(fields[first + 3], track.FaderIn);
  readInt32(fields[first + 4], track.FaderOut);
  readInt32(fields[first + 5], track.VolumeTrack);
}

}  // namespace

std::string_view SoundFileNameRefusal(std::string_view fileName) {
  // This test comes first, so "a***" gets the message about the separator and "a*" the one about
  // the ending.
  if (fileName.find(kSlideAudioSeparator) != std::string_view::npos ||
      fileName.find_first_of("\r\n") != std::string_view::npos)
    return kSoundFileNameRefusedMessage;
  if (!fileName.empty() && fileName.back() == '*') return kSoundFileNameEndsInStarMessage;
  return {};
}

bool IsStorableSoundFileName(std::string_view fileName) { return SoundFileNameRefusal(fileName).empty(); }

void TBassTrack::Clear() {
  mFileName.clear();
  CutBegin = 0;
  CutEnd = 0;
  FaderIn = 0;
  FaderOut = 0;
  VolumeTrack = kDefaultTrackVolume;
  BeforeSilent = 0;
}

bool TBassTrack::SetFileName(std::string_view fileName) {
  if (!IsStorableSoundFileName(fileName)) return false;
  mFileName.assign(fileName);
  return true;
}

std::int64_t TBassTrack::GetDuration() const {
  std::int64_t duration = 0;
  // The subtraction overflows only when the two cuts have opposite signs, so comparing them tells
  // which limit to return. A CutBegin of -1 with the largest CutEnd gives the maximum.
  if (__builtin_sub_overflow(CutEnd, CutBegin, &duration))
    return CutEnd > CutBegin ? std::numeric_limits<std::int64_t>::max()
                             : std::numeric_limits<std::int64_t>::min();
  return duration;
}

bool TBassTrack::IsEmpty() const {
  // The cheap tests run before the disk is asked. A duration of 3 counts as empty, as does a
  // negative one; 4 goes on to the file check.
  if (mFileName.empty() || GetDuration() <= 3) return true;
  std::error_code error;
  const auto status = std::filesystem::status(toNativePath(mFileName), error);
  if (error) return true;
  return !std::filesystem::exists(status) || std::filesystem::is_directory(status);
}

void TSlideAudio::Clear() {
  SlideTrackStartType = SlideTrackStartAtSlideBegin;
  SlideTrackStartTime = 0;
  SlideTrack.Clear();
  TransitionTrack.Clear();
}

void TSlideAudio::Assign(const TSlideAudio* slideAudio) {
  if (slideAudio == nullptr) {
    Clear();
    return;
  }
  // The string is complete before LoadFromString clears this record, so assigning a record to
  // itself keeps its stored values.
  LoadFromString(slideAudio->SaveToString());
}

std::string TSlideAudio::SaveToString() const {
  // A cleared record gives "***0***0***0***0***100***" twice and then "0***0***", which splits
  // back into 14 fields.
  std::string out;
  appendTrack(out, SlideTrack);
  appendTrack(out, TransitionTrack);
  appendInteger(out, SlideTrackStartType);
  appendInteger(out, SlideTrackStartTime);
  return out;
}

void TSlideAudio::LoadFromString(std::string_view str) {
  Clear();
  if (str.empty()) return;
  // The fields are views into str, so its characters must stay in place until the last read below.
  const std::vector<std::string_view> fields = splitFields(str);
  if (fields.size() < kSlideAudioFieldCount) return;
  readTrack(fields, 0, SlideTrack);
  readTrack(fields, 6, TransitionTrack);
  readInt32(fields[12], SlideTrackStartType);
  readInt32(fields[13], SlideTrackStartTime);
}

}  // namespace zt::engine
