#pragma once
// The texture manager of one GPU slot.
//
// Layers ask for a picture by a string, a picture file path or the
// description of a generated picture (generated_picture_hook.h), and get a
// TID at once (loadTexture): the picture is measured, nothing is decoded or
// uploaded. While a slide is drawn the render thread asks every frame whether
// each picture is resident (load); the manager then stages one picture at a
// time: it posts a request, the loader thread (TLoadThread) decodes or paints
// the picture into a zero-padded power-of-two buffer with its mip chain
// (readImageThread), and the render thread uploads that buffer into a texture
// on a later call. Pictures are shared by string and counted by reference in
// the path registry; a picture whose references drop to zero leaves its
// texture empty for the next picture of the same texture-format key, which
// refills it without making a new GL texture.
//
// Staging slot: 0 idle -> 1 requested (render thread) -> 2 decoded (loader)
// -> 0 (render thread: taken for upload, or dropped). The render thread
// writes the handle, then the state 1 (release); the loader fills the buffer,
// then the state 2 (release); each reads the state (acquire) before what it
// guards. A decoded picture leaves the slot as soon as the render thread sees
// it, so the loader decodes the next picture while this one is uploaded by
// the render thread's next load call or Frame.
// A request whose picture cannot be made at all is marked failed: the slot is
// cleared, a warning is logged, and load answers true for that handle (nothing
// more will come) until the string is registered again.
//
// Decoding ahead: a handle the render thread asks for while the slot is busy
// is noted (oldest ask first); the loader's worker threads decode such
// picture files ahead of their request (decodeAhead), a few at a time, and
// the loader stages a picture decoded ahead as soon as its request comes. The
// hand-over stays one picture at a time, in the order of the requests.
// Generated pictures are painted on request only. A note not asked for again
// within kAheadKeepFrames frames is forgotten, with its picture.
//
// Threads and locks: registration (loadTexture) and staging
// (readImageThread) hold the manager's lock mCS, so a registration waits
// while this manager stages a picture it decodes itself. Decoding ahead
// takes only the short lock of the notes, as does the render thread's note. The render thread's load, wasLoad, bind and
// Frame never take mCS; the texture lists have a short lock of their own that
// the render thread takes only while it changes them and other threads take
// while they read them (release, releaseAll). Lock order: the show, then mCS,
// then the path registry; the texture-list lock is taken last. The loader
// thread never takes the show's lock, and releaseAll must not be called with
// it held.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/bounded_wait.h"
#include "engine/pictures/generated_picture_hook.h"
#include "engine/gpu/image.h"
#include "engine/gpu/path_container.h"
#include "engine/pictures/picture_files.h"
#include "engine/base/playback_clock.h"
#include "engine/gpu/texture.h"
#include "engine/gpu/texture_backend.h"
#include "engine/gpu/texture_container.h"
#include "engine/gpu/texture_id.h"
#include "platform/imaging/decode_budget.h"
#include "platform/imaging/uninitialised_bytes.h"

namespace zt::engine {

// The texture-format key that packs nothing valid.
inline constexpr std::uint32_t kInvalidTextureGroup = 0xFFFFFFFFu;

// The trimmed paths of the picture files in use, without duplicates (letter
// case ignored), for the photo browser's marks. Every operation takes the
// list's own lock.
class TPathList {
 public:
  void Clear();
  // Adds unless an equal entry, letter case ignored, is there; true when added.
  bool Add(const std::string& aPath);
  // The position of the first entry equal to aPath ignoring case, or -1.
  int IndexOf(const std::string& aPath) const;
  std::size_t Count() const;
  std::vector<std::string> Strings() const;

 private:
  mutable std::mutex lock_;
  std::vector<std::string> items_;
  // Each entry's folded form with its position: a show registers every
  // photo it opens, and asking the list through would make that quadratic.
  std::unordered_map<std::string, std::size_t> byFolded_;
};

class TTextureContainerGroup {
 public:
  // The staging slot's states (see above).
  static constexpr std::int32_t kStagingIdle = 0;
  static constexpr std::int32_t kStagingRequested = 1;
  static constexpr std::int32_t kStagingDecoded = 2;

  // How long releaseAll waits for the render thread, and its polling step.
  static constexpr std::chrono::nanoseconds kDefaultReleaseAllWaitLimit = std::chrono::seconds(5);
  static constexpr std::chrono::nanoseconds kReleaseAllPollStep = std::chrono::milliseconds(10);

  // A null backend means OpenGL. Video mode is on until Init.
  explicit TTextureContainerGroup(TTextureBackend* backend = nullptr, TWaitClock clock = SteadyWaitClock());
  // Frees the texture objects (their GL names must have been released on the
  // render thread), the registry and the images.
  ~TTextureContainerGroup();
  TTextureContainerGroup(const TTextureContainerGroup&) = delete;
  TTextureContainerGroup& operator=(const TTextureContainerGroup&) = delete;

  // Render thread, context current: video mode, GL_MAX_TEXTURE_SIZE, and the
  // largest side accepted (that value when none is set yet or the set one is
  // larger). Until then every picture file yields an invalid handle.
  void Init(bool IsVideoMode);
  // The same with the driver's largest texture side given.
  void Init(bool IsVideoMode, std::int32_t maxTextureSizeGpu);
  // Sets the largest side when 0 < aValue < GL_MAX_TEXTURE_SIZE.
  void SetMaxTextureSize(std::int32_t aValue);
  std::int32_t GetMaxTextureSize() const;
  bool IsVideoMode() const;

  // Registers a picture (UI thread, also the render thread): measures it,
  // chooses its texture-format key and returns its handle in the registry;
  // no reference is added and nothing is uploaded. outWidth x outHeight is the
  // picture's size, outWidth2 x outHeight2 the power-of-two texture it will
  // sit in (at its start). Invalid handle, outputs untouched, when the string
  // is empty, cannot be measured, is larger than the largest side, or its key
  // cannot be packed. aFormat 0 takes the format of the picture's depth;
  // GL_ALPHA, GL_BGR and GL_BGRA force it. Registering a string again clears
  // a failed mark of its handle.
  TID loadTexture(const std::string& aPath, std::uint32_t aMinFilter, std::uint32_t aMagFilter,
                  std::uint32_t aWrap, std::uint32_t aBytesType, bool aTransparent, std::uint32_t aAlias,
                  std::uint32_t aFormat, std::uint32_t& outWidth, std::uint32_t& outHeight,
                  std::uint32_t& outWidth2, std::uint32_t& outHeight2);

  // The registered string (empty when the handle addresses nothing).
  std::string getPath(const TID& aId) const;
  // One reference more / less. With the last reference gone, the texture
  // holding the picture is marked empty for reuse (its GL texture stays).
  void addRef(const TID& aId);
  void release(const TID& aId);
  // The picture's count of references (for the tests' and the diagnostics'
  // eyes); 0 for a handle that addresses nothing.
  std::int32_t referenceCount(const TID& aId) const;
  // How many times a picture lost its last reference, leaving its texture
  // to the next picture: a picture shown again after that is decoded again
  // (for the tests' and the diagnostics' eyes).
  std::uint64_t lastReferencesGone() const { return lastReferencesGone_.load(std::memory_order_relaxed); }
  // How many pictures were made (decoded or painted) for upload so far.
  std::uint64_t picturesMade() const { return picturesMade_.load(std::memory_order_relaxed); }

  // Render thread: true when nothing more will come for this handle (it is
  // resident, unreferenced on slot 0, or failed). Otherwise it takes a
  // decoded picture out of the staging slot, posts this handle's request when
  // the slot is free, and uploads the picture taken by an earlier call: at
  // most one upload per call, and an uploaded picture is resident from the
  // next call on.
  bool load(const TID& aId, std::int32_t aGpuNum);
  // Render thread: a texture of the handle's key holds the picture.
  bool wasLoad(const TID& aId) const;
  // Render thread: binds the texture holding the picture; false, binding
  // nothing, when none does.
  bool bind(const TID& aId);
  // Render thread: TTexture::read / TTexture::update of the texture holding
  // the picture; false when none does.
  bool read(const TID& aId, std::vector<std::uint8_t>& data);
  bool update(const TID& aId, std::span<const std::uint8_t> data);

  // Render thread, once per frame (also while paused): counts the frames a
  // request waits, uploads a picture taken from the staging slot, and
  // performs a requested release of all textures (dropping that picture).
  void Frame();
  // UI thread: asks the render thread to free every GPU texture, waits for
  // its Frame up to the wait limit on the manager's clock, then drops every
  // reference and marks every listed texture empty. Until canBind nothing is
  // posted or uploaded. True when the render thread answered in time; a wait
  // that runs out logs a warning. The caller must not hold the show's lock.
  bool releaseAll();
  // UI thread: ends the release state, so that pictures load again.
  void canBind();
  // Render thread: frees every texture at once and empties the lists.
  void releaseAllThisThread();
  // The limit of releaseAll's wait (kDefaultReleaseAllWaitLimit until set).
  void SetReleaseAllWaitLimit(std::chrono::nanoseconds limit);

  // Loader thread: decodes or paints a pending request into the staging
  // buffer, or stages the picture decoded ahead for it; true when a request
  // was served (also when it failed). False when there was none, when
  // another loader served it first, or while a worker still decodes it
  // ahead (the worker wakes the loaders when done).
  bool readImageThread();

  // The loader's worker threads: decodes the oldest noted picture file that
  // nobody decodes yet, while fewer than maxAhead pictures are decoded ahead
  // or being decoded; true when it decoded one.
  bool decodeAhead(std::size_t maxAhead);
  // Pictures decoded ahead (or being decoded) and not yet staged.
  std::size_t DecodedAheadCount() const;
  // How long a noted handle is kept without being asked for again.
  static constexpr std::uint64_t kAheadKeepFrames = 120;
  // The most handles noted at once.
  static constexpr std::size_t kMaxNotedAhead = 64;

  // The mip-chain buffers kept for the decode workers (see takeSpareChain),
  // and giving them all back: for a manager whose run of pictures is over
  // with no more expected soon (the slide editor once its slide is drawn).
  // Any thread.
  std::size_t SpareChainCount();
  void dropSpareChains();

  // One loader thread serves a manager at a time: true when this call took
  // the manager for a loader, false when another loader has it.
  bool claimLoader();
  void releaseLoader();

  // The painter of generated pictures (none until set: their strings then
  // cannot be measured and yield invalid handles).
  void SetGeneratedPictureHook(std::shared_ptr<TGeneratedPictureHook> hook);

  // Texture-format keys: size (powers of two 1..4096), colours 1..4, GL
  // filters, wrap, data type and pixel format, transparency and alias packed
  // into 32 bits; kInvalidTextureGroup when anything is outside its table.
  // The readers answer 0xFFFFFFFF (-1) for a code their table does not list.
  static std::uint32_t createGroup(std::uint32_t aWidth, std::uint32_t aHeight, std::uint32_t aColorNum,
                                   std::uint32_t aMinFilter, std::uint32_t aMagFilter, std::uint32_t aWrap,
                                   std::uint32_t aBytesType, std::uint32_t aFormat, bool aTransparent,
                                   std::uint32_t aAlias);
  static std::uint32_t getWidth(std::uint32_t aGroup);
  static std::uint32_t getHeight(std::uint32_t aGroup);
  static std::uint32_t getColorNum(std::uint32_t aGroup);
  static std::uint32_t getMinFilter(std::uint32_t aGroup);
  static std::uint32_t getMagFilter(std::uint32_t aGroup);
  static std::uint32_t getWrap(std::uint32_t aGroup);
  static std::uint32_t getBytesType(std::uint32_t aGroup);
  static std::uint32_t getFormat(std::uint32_t aGroup);
  static bool getTransparent(std::uint32_t aGroup);
  static std::uint32_t getAlias(std::uint32_t aGroup);

  // The texture containers (one per key, kept until the manager is
  // destroyed). Render thread, or any thread while no render thread runs.
  std::size_t Count() const;
  TTextureContainer* GetContainer(std::size_t index) const;

  // Staging state as the render thread sees it (for the render loop's and
  // the tests' eyes): kStagingIdle, kStagingRequested or kStagingDecoded.
  std::int32_t StagingState() const { return mImageState.load(std::memory_order_acquire); }
  TID StagedId() const;
  // Frames counted while a request waits; -1 after a decode.
  std::int32_t LoadedFrames() const { return mLoadedFrame.load(std::memory_order_acquire); }
  // Whether the handle is marked failed.
  bool IsFailed(const TID& aId) const;

  // The trimmed paths of the picture files registered since the last
  // releaseAll (the show rebuilds it for the photo browser).
  TPathList PathList;

  // The path of the latest registration.
  std::string LastPath() const;

 private:
  struct Measured {
    int width = 0, height = 0, bits = 0;
  };

  TTextureContainer* findContainer(std::uint32_t aGroup) const;
  TTexture* findTexture(const TID& aId) const;
  void addContainer(std::uint32_t aGroup);
  void takeStaged(std::int32_t aGpuNum);
  void uploadPending();
  bool postIfWanted(const TID& aId);
  void postRequest(const TID& aId);
  // deferFit: a picture file that needs resampling is handed out with its
  // fit pending (TPictureBitmap::fitWidth), to be resampled while staged.
  // rows: where a picture file's rows may go, fitted, while it is decoded
  // (its picture then comes back streamed), or null.
  std::unique_ptr<TPictureBitmap> CreateBitmapForPath(const std::string& path, bool deferFit,
                                                      const TPictureRowTarget* rows = nullptr);
  std::unique_ptr<TPictureBitmap> LoadRequestedBitmap(const TID& aId, std::string& path, bool deferFit,
                                                      const TPictureRowTarget* rows = nullptr);
  void markFailed(const TID& aId, const std::string& why);
  void clearFailed(const TID& aId);
  // chain: the picture laid out in its texture with the mip chain by a
  // decode worker (taken when the picture has its measured size), or none.
  bool stageLoaded(const TID& aId, TPictureBitmap& picture, imaging::UninitialisedBytes* chain = nullptr);

  // A handle asked for while the slot was busy, and its picture once decoded
  // ahead.
  struct AheadEntry {
    TID id;
    std::uint64_t askedFrame = 0;
    bool inFlight = false;   // a worker decodes it
    bool decoded = false;    // picture holds the outcome (null: nothing could be read)
    bool generated = false;  // painted on request only
    std::string path;        // the string it was decoded from
    std::unique_ptr<TPictureBitmap> picture;
    imaging::UninitialisedBytes chain;  // the picture in its texture with the mip chain, when it fits
  };
  void noteWanted(const TID& aId);
  void pruneAhead(std::uint64_t frame);
  // The outcome decoded ahead for the request (true, with `picture`), or
  // false to decode it now; inFlight while a worker is still at it.
  bool takeDecodedAhead(const TID& aId, const std::string& path, std::unique_ptr<TPictureBitmap>& picture,
                        imaging::UninitialisedBytes& chain, bool& inFlight);
  void forgetAhead();
  // Mip-chain buffers given back by staging, for the decode workers to lay
  // their next pictures out in: memory that is already mapped and touched,
  // so a picture costs no fresh page faults, and that is not cleared before
  // the layout writes it whole. As many are kept as the workers can have
  // out at once (two ahead per worker, one staged, one being uploaded; at
  // least kMinSpareChains), so that a run of pictures makes no new ones;
  // a chain above kMaxSpareChainBytes (a 4096 x 4096 key's) is not kept,
  // and all kept together stay within kMaxSpareBytes, a quarter of what
  // every decode in flight may hold (imaging::kDecodeBudgetBytes).
  imaging::UninitialisedBytes takeSpareChain(std::size_t bytes);
  void keepSpareChain(imaging::UninitialisedBytes&& chain);
  static constexpr std::size_t kMinSpareChains = 4;
  static constexpr std::size_t kMaxSpareChainBytes = std::size_t(32) << 20;
  static constexpr std::size_t kMaxSpareBytes = imaging::kDecodeBudgetBytes / 4;

  TTextureBackend* backend_;
  TWaitClock clock_;
  std::chrono::nanoseconds releaseAllWaitLimit_ = kDefaultReleaseAllWaitLimit;

  mutable std::recursive_mutex mCS;
  TImage mImage;   // the decoded picture's own size and colour count
  TImage mImage2;  // the staging buffer: power-of-two size, zero-padded, with its mip chain
  // Render thread: the picture taken from the staging slot, uploaded by the
  // next load call or Frame.
  imaging::UninitialisedBytes pendingBytes_;
  TID pendingId_;
  std::int32_t pendingSlot_ = 0;
  bool hasPending_ = false;
  std::atomic<std::uint32_t> mImageId{0};
  std::atomic<std::uint32_t> mImageGroup{0};  // 0: none
  std::atomic<std::int32_t> mImageState{kStagingIdle};
  std::string mPath;
  TPathContainerGroup mPathContainer;
  std::atomic<std::int32_t> mReleaseAll{0};
  std::atomic<std::int32_t> mReleaseAllIsDone{0};
  std::atomic<std::int32_t> mLoadedFrame{0};
  std::atomic<std::uint32_t> mMaxTextureSize{0};
  std::atomic<std::int32_t> mMaxTextureSizeGpu{0};
  std::atomic<bool> mIsVideoMode{true};
  std::shared_ptr<TGeneratedPictureHook> hook_;  // under mCS

  mutable std::mutex aheadLock_;
  std::vector<AheadEntry> ahead_;  // in the order of the first ask
  std::uint64_t aheadEpoch_ = 0;   // raised by releaseAll: decodes in flight are dropped
  std::atomic<std::uint64_t> frameCount_{0};
  std::atomic<std::uint64_t> lastReferencesGone_{0};
  std::atomic<std::uint64_t> picturesMade_{0};
  std::atomic<bool> claimed_{false};

  std::mutex spareLock_;  // taken alone
  std::vector<imaging::UninitialisedBytes> spareChains_;
  std::atomic<std::size_t> spareChainsWanted_{kMinSpareChains};

  // The size each handle was measured at (under mCS): a picture that comes
  // out of the loader at another size is fitted to it.
  std::map<std::uint64_t, std::pair<int, int>> measured_;

  // Handles whose picture could not be made.
  mutable std::mutex failedLock_;
  std::set<std::uint64_t> failed_;
  std::atomic<std::size_t> failedCount_{0};

  // The containers; changed by the render thread only, under listLock_.
  mutable std::mutex listLock_;
  std::vector<std::unique_ptr<TTextureContainer>> containers_;
};

// The texture managers of the two GPU slots (0 the main preview, 1 the
// slide editor). The application makes them when the preview starts, before
// any render or loader thread, and frees them after those threads ended; the
// module frees them at exit otherwise. A loader thread keeps its own
// references.
extern std::array<std::shared_ptr<TTextureContainerGroup>, kGpuSlotCount> TEXTURES;

// Makes both managers on OpenGL (replacing any that exist).
void CreateTextureManagers();
// Drops the table's references.
void FreeTextureManagers();

}  // namespace zt::engine
