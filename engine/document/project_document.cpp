#include "engine/document/project_document.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "controls/model/sound_bounds.h"
#include "engine/document/document_parse_relay.h"
#include "engine/document/document_paths.h"
#include "engine/document/document_values.h"
#include "engine/document/layer_geometry_batch.h"
#include "engine/document/slide_document.h"
#include "engine/gpu/geometry_container.h"
#include "engine/pictures/picture_probe_memo.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/case_fold.h"
#include "foundation/path_forms.h"
#include "foundation/picture_utils.h"
#include "foundation/project_file.h"

namespace zt::engine {
namespace {

std::atomic<int> busyDepth{0};

class TBusy {
 public:
  TBusy() { busyDepth.fetch_add(1); }
  ~TBusy() { busyDepth.fetch_sub(1); }
  TBusy(const TBusy&) = delete;
  TBusy& operator=(const TBusy&) = delete;
};

bool blank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

std::string folderOf(const std::string& fileName) {
  const std::string native = toNativePath(fileName);
  const std::size_t slash = native.find_last_of('/');
  return slash == std::string::npos ? std::string("./") : native.substr(0, slash + 1);
}

// Opens the container for reading (its text left to parse) or starts
// writing it; false when it cannot be opened or created, or is no container
// (`error`, when given, then says why).
bool openContainer(TProjectFile& f, const std::string& fileName, bool readOnly, std::string* error = nullptr) {
  f.SetFileName(toNativePath(fileName));
  try {
    if (readOnly)
      f.OpenFileUnparsed();
    else
      f.OpenFile(false);
  } catch (const EProjectFileError& e) {
    if (error != nullptr) *error = e.what();
    return false;
  }
  return true;
}

void writeSettings(TProjectFile& f, TElementDocXML* e, const TSlideShowSettings& s) {
  f.WriteInteger(e, "DefAnimMode", static_cast<int>(s.DefaultAnimationMode));
  f.WriteInteger(e, "DefSecondKey", s.DefaultSecondKeyFrame);
  f.WriteDouble(e, "DefTime", s.DefaultTimeLength);
  f.WriteDouble(e, "DefAnimTime", s.DefaultAnimationLength);
  s.DefaultBackgroundData.SaveToXML(&f, e);
  f.WriteBoolean(e, "WTUse", s.WTUse);
  f.WriteInteger(e, "WTPos", s.WTPos);
  f.WriteString(e, "WTPath", s.WTPath);
  f.WriteInteger(e, "WTSize", s.WTSize);
  f.WriteInteger(e, "WTBlend", s.WTBlend);
}

void readSettings(const TProjectFile& f, const TElementDocXML* e, TSlideShowSettings& s) {
  s.Clear();
  s.DefaultAnimationMode = TVrxEasingMode(
      ReadIntegerIn(e, "DefAnimMode", 0, kEasingModeCount - 1, static_cast<int>(s.DefaultAnimationMode)));
  s.DefaultSecondKeyFrame = std::uint8_t(ReadIntegerIn(e, "DefSecondKey", 0, 255, TSlideShowSettings::kDefaultSecondKeyFrame));
  s.DefaultTimeLength = float(ReadDoubleIn(e, "DefTime", 0, 86400, TSlideShowSettings::kDefaultTimeLength));
  s.DefaultAnimationLength = float(ReadDoubleIn(e, "DefAnimTime", 0, 86400, TSlideShowSettings::kDefaultAnimationLength));
  s.DefaultBackgroundData.LoadFromXML(&f, e);
  s.WTUse = ElementBoolean(FindChildIgnoringCase(e, "WTUse")).value_or(false);
  s.WTPos = int(ReadIntegerIn(e, "WTPos", INT_MIN, INT_MAX, 2));
  s.WTPath = ReadText(e, "WTPath", {});
  s.WTSize = int(ReadIntegerIn(e, "WTSize", INT_MIN, INT_MAX, 20));
  s.WTBlend = int(ReadIntegerIn(e, "WTBlend", INT_MIN, INT_MAX, 100));
}

void writeTrack(TProjectFile& f, TElementDocXML* tracks, std::size_t index, const std::string& fileName,
                std::int64_t duration, std::int64_t cutBegin, std::int64_t cutEnd) {
  TElementDocXML* e = f.AddElementXML("Track" + std::to_string(index), tracks);
  f.WriteString(e, "FN", fileName);
  f.WriteInteger(e, "DR", duration);
  f.WriteInteger(e, "CB", cutBegin);
  f.WriteInteger(e, "CE", cutEnd);
}

void writeTracks(TProjectFile& f, TElementDocXML* root, const controls::TTrackList& list, const TKeptTracks* kept) {
  const std::size_t keptCount = kept != nullptr ? kept->size() : 0;
  const std::size_t total = std::size_t(list.Count()) + keptCount;
  TElementDocXML* e = f.AddElementXML("Tracks", root);
  f.WriteInteger(e, "TrackCount", std::int64_t(total));
  f.WriteBoolean(e, "FA", list.FadersEnabled);
  f.WriteInteger(e, "FS", list.FadersStart);
  f.WriteInteger(e, "FE", list.FadersEnd);
  f.WriteInteger(e, "Vol", list.Volume);
  // The kept tracks go back to their places (in their order); the list's
  // tracks fill the others.
  std::size_t nextKept = 0;
  int nextListed = 0;
  for (std::size_t i = 0; i < total; ++i) {
    const bool keptHere = nextKept < keptCount &&
                          ((*kept)[nextKept].Position <= i || nextListed >= list.Count());
    if (keptHere) {
      const TKeptTrack& t = (*kept)[nextKept++];
      writeTrack(f, e, i, t.FileName, t.Duration, t.CutBegin, t.CutEnd);
    } else {
      const controls::TMusicTrack* t = list.GetTrack(nextListed++);
      writeTrack(f, e, i, PackProgramFolderPath(t->FileName), t->Duration, t->CutBegin, t->CutEnd);
    }
  }
}

// A child's integer, whatever its size; the default when it is absent or no
// integer.
std::int64_t readAnyInteger(const TElementDocXML* e, std::string_view name, std::int64_t defaultValue) {
  return ReadIntegerIn(e, name, INT64_MIN, INT64_MAX, defaultValue);
}

void readTracks(const TElementDocXML* e, controls::TTrackList& list, const std::string& folder, TKeptTracks* kept) {
  const std::int64_t count = ReadIntegerIn(e, "TrackCount", 0, INT64_MAX, 0);
  list.Volume = std::uint8_t(controls::ClampSoundVolume(readAnyInteger(e, "Vol", controls::kDefaultMusicVolume)));
  list.FadersEnabled = ElementBoolean(FindChildIgnoringCase(e, "FA")).value_or(controls::kDefaultFadersEnabled);
  list.FadersStart = controls::ClampSoundFade(readAnyInteger(e, "FS", controls::kDefaultFadersStart));
  list.FadersEnd = controls::ClampSoundFade(readAnyInteger(e, "FE", controls::kDefaultFadersEnd));
  std::size_t position = 0;
  for (const auto& [i, element] : NumberedChildren(e, "Track", count)) {
    (void)i;
    const std::string stored = ReadText(element, "FN", {});
    // 0 <= begin <= end <= duration, whatever the document says.
    const std::int64_t duration = controls::ClampSoundLength(readAnyInteger(element, "DR", 0));
    const controls::TSoundCut cut =
        controls::ClampSoundCut(readAnyInteger(element, "CB", 0), readAnyInteger(element, "CE", 0), duration);
    const std::int64_t cutBegin = cut.begin;
    const std::int64_t cutEnd = cut.end;
    const std::string path = ResolveTrackPath(stored, folder);
    if (StoredFileExists(path)) {
      auto track = std::make_unique<controls::TMusicTrack>(&list);
      track->FileName = toNativePath(path);
      track->Duration = duration;
      track->CutBegin = cutBegin;
      track->CutEnd = cutEnd;
      list.AddTrack(std::move(track));
    } else if (kept != nullptr && !stored.empty()) {
      kept->push_back(TKeptTrack{position, stored, duration, cutBegin, cutEnd});
    } else {
      continue;
    }
    ++position;
  }
}

}  // namespace

bool IsDocumentBusy() { return busyDepth.load() > 0; }

void WriteSlideShowDocument(TProjectFile& f, const controls::TTrackList* TrackList,
                            const TSlideShowSettings* Settings, const TKeptTracks* KeptTracks) {
  const TSlideContainer* show = SlideShow.load();
  if (show == nullptr) return;
  TElementDocXML* root = f.AddElementXML(std::string(kProjectRootName), nullptr);
  TElementDocXML* settings = f.AddElementXML("Settings", root);
  if (Settings != nullptr) writeSettings(f, settings, *Settings);
  f.WriteInteger(settings, "Aspect", show->GetAspectType());
  f.WriteInteger(settings, "SlideCount", show->Count());
  for (int i = 0; i < show->Count(); ++i)
    SaveSlideToXML(show->Get(i), &f, f.AddElementXML("Slide" + std::to_string(i), root), nullptr);
  if (TrackList != nullptr) writeTracks(f, root, *TrackList, KeptTracks);
}

bool SaveSlideShow(const std::string& FileName, const controls::TTrackList* TrackList,
                   const TSlideShowSettings* Settings, const TKeptTracks* KeptTracks, std::string* Error) {
  std::string reason;
  const auto failed = [&] {
    if (Error != nullptr)
      *Error = std::string(kWriteErrorText) + (reason.empty() ? "cannot write " + FileName : reason);
    return false;
  };
  TSlideContainer* show = SlideShow.load();
  if (blank(FileName) || show == nullptr) return failed();
  TBusy busy;
  TShowLock lock(*show);
  // The document is streamed straight into its text; should the stream
  // refuse a step, it is written again as a tree, in the same bytes.
  for (const bool streamed : {true, false}) {
    TProjectFile f;
    if (!openContainer(f, FileName, false, &reason)) return failed();
    if (streamed) f.StreamDocument();
    try {
      WriteSlideShowDocument(f, TrackList, Settings, KeptTracks);
    } catch (const std::exception&) {
      f.CloseFile();  // unflushed: the temporary file is discarded
      return failed();
    }
    // The file replaces the old one only after a complete flush; a failed
    // write anywhere makes the flush fail and the close discard it.
    const bool flushed = f.FlushXML();
    if (!flushed && f.StreamRefused()) continue;  // the unflushed file is discarded
    const bool closed = f.CloseFile();
    if (!(flushed && closed)) return failed();
    if (Error != nullptr) Error->clear();
    return true;
  }
  return failed();
}

bool LoadSlideShow(const std::string& FileName, controls::TTrackList* TrackList, TSlideShowSettings* Settings,
                   TLoadProgress* Progress, bool LoadPreviews, TKeptTracks* KeptTracks) {
  TSlideContainer* show = SlideShow.load();
  if (blank(FileName) || show == nullptr) return false;
  TBusy busy;
  TShowLock lock(*show);
  if (KeptTracks != nullptr) KeptTracks->clear();
  auto file = std::make_unique<TProjectFile>();
  TProjectFile& f = *file;
  if (!openContainer(f, FileName, true)) return false;
  const std::string folder = folderOf(FileName);
  bool result = false;
  // Every photo is registered with both texture managers, and one photo
  // often serves many slides: each file is measured once for this load.
  TPictureProbeMemo probes;
  // The picture layers' meshes are built on a helper thread while the
  // slides are read.
  TLayerGeometryBatch meshes;
  // The text is parsed on another helper while the slides parsed so far
  // are read; the file is the caller's again once the parse is waited for.
  TDocumentParseRelay parsed;
  bool slidesRead = false;

  std::int64_t slideCount = 0;
  const auto useSettings = [&](const TElementDocXML* settings) {
    if (Settings != nullptr) readSettings(f, settings, *Settings);
    slideCount = ReadIntegerIn(settings, "SlideCount", 0, INT64_MAX, 0);
    const int aspect = int(ReadIntegerIn(settings, "Aspect", 0, 5, 0));
    show->SetAspect(aspect);
    if (Progress != nullptr && Progress->SetPosition) Progress->SetPosition(0);
  };
  // False when the user stopped the loading before this slide.
  const auto readSlide = [&](std::int64_t s, const TElementDocXML* element) {
    if (Progress != nullptr) {
      if (Progress->ProcessMessages) Progress->ProcessMessages();
      if (Progress->Stop.load()) return false;
      if (Progress->SetPosition)
        Progress->SetPosition(int(std::lround(double(Progress->Max) * double(s + 1) / double(slideCount))));
    }
    const int index = show->Add(std::make_unique<TSlide>());
    LoadSlideFromXML(show->Get(index), index, LoadPreviews, nullptr, false, folder,
                     const_cast<TElementDocXML*>(element), &f);
    meshes.HandOver();
    return true;
  };

  // A failure while reading ends the reading where it happened.
  try {
    parsed.Start(f);
    // The mesh buffers of the show being replaced serve the new one's
    // picture layers.
    for (int i = 0; i < show->Count(); ++i)
      if (TSlide* slide = show->Get(i))
        for (int k = 0; k < slide->Count(); ++k)
          if (TLayer* layer = slide->GetItems(k)) meshes.Recycle(*layer);
    show->Clear();
    if (TTextureContainerGroup* textures = TEXTURES[0].get()) textures->canBind();
    if (TGeometryContainer* geometry = GeometryContainers[0].load()) geometry->CanBind();

    // While the root's children come as a show writes them (the settings,
    // then the slides numbered from 0 on), each is read as soon as it is
    // parsed: the settings are then the first found by name and each slide
    // the first of its number. Whatever else comes is read from the whole
    // document, as it would be without the early reading.
    const TElementDocXML* earlySettings = nullptr;
    std::int64_t earlySlides = 0;
    bool stopped = false;
    while (TElementDocXML* child = parsed.Next()) {
      if (earlySettings == nullptr) {
        if (!SameAsciiIgnoringCase(child->Name(), "Settings")) break;
        useSettings(child);
        earlySettings = child;
      } else if (earlySlides < slideCount && NumberAfterPrefix(child->Name(), "Slide") == earlySlides) {
        if (!readSlide(earlySlides, child)) {
          stopped = true;
          // The rest of the text is not needed.
          parsed.Stop();
          break;
        }
        // A slide read is not read again: the parse frees its subtree while
        // it goes on and takes the next slides' memory from it, instead of
        // holding the whole parsed document until the end of the opening.
        parsed.Done(child);
        ++earlySlides;
      } else {
        break;
      }
    }
    parsed.Wait();

    TElementDocXML* root = f.GetRoot();
    const TElementDocXML* settings = earlySettings != nullptr ? earlySettings : FindChildIgnoringCase(root, "Settings");
    if (settings != nullptr) {
      if (earlySettings == nullptr) useSettings(settings);
      if (!stopped) {
        for (const auto& [s, element] : NumberedChildren(root, "Slide", slideCount))
          if (s >= earlySlides && !readSlide(s, element)) break;
      }
      slidesRead = true;
    }
    if (const TElementDocXML* tracks = FindChildIgnoringCase(root, "Tracks"); tracks != nullptr && TrackList != nullptr)
      readTracks(tracks, *TrackList, folder, KeptTracks);
    // Everything is read. The meshes are finished first: the parsed
    // document is freed on the thread that parsed it (when there is one),
    // which would otherwise take the processor from the one building them.
    // A stopped opening ends with a new show: its meshes are not built. The
    // last meshes take a while: the user may still stop it meanwhile.
    if (Progress != nullptr && Progress->Stop.load()) {
      meshes.Abandon();
    } else {
      meshes.Finish([Progress] {
        if (Progress == nullptr) return true;
        if (Progress->ProcessMessages) Progress->ProcessMessages();
        return !Progress->Stop.load();
      });
    }
    const bool stoppedByUser = Progress != nullptr && Progress->Stop.load();
    parsed.Free(std::move(file));
    if (slidesRead) {
      if (stoppedByUser) {
        if (LoadPreviews)
          for (int i = 0; i < show->Count(); ++i) show->Get(i)->PreviewBitmap.reset();
      } else {
        result = true;
      }
    }
    show->updateSlideTime();
  } catch (const std::exception&) {
    // The slides read so far stay; a failure before the end of the slides
    // leaves the result false.
  }
  parsed.Free(std::move(file));

  if (show->Count() == 0) show->Add(std::make_unique<TSlide>());
  show->holdTextures(TSlideContainer::kPreviewGpu, 0);
  return result;
}

}  // namespace zt::engine
