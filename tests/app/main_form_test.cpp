// The main window on Qt's offscreen platform: its constants and controls,
// the start-up work, the layout in the settings store, the question on
// closing and the order of freeing, all on fakes of the outside services.

#include <QCoreApplication>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "app/browser/thumbnail_list_view.h"
#include "app/content/content_pictures.h"
#include "app/preview/actions_opengl.h"
#include "app/storyboard/main_time_line.h"
#include "app/project/actions_project.h"
#include "app/project/project_documents.h"
#include "app/start/frame_start.h"
#include "app/preview/engine_render_threads.h"
#include "app/main/main_form.h"
#include "controls/widgets/posbar.h"
#include "controls/widgets/timeline.h"
#include "app/main/ui_texts.h"
#include "app/content/style_manager.h"
#include "app/music/actions_music.h"
#include "app_fakes.h"
#include "engine/log_capture.h"
#include "engine/scene/layer_background.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/picture_utils.h"
#include "platform/audio/audio_backend.h"
#include "platform/settings/settings.h"
#include "platform/shell/places.h"
#include "style_files.h"
#include "support/eventually.h"
#include "support/offscreen_application.h"

namespace zt::app {
namespace {

using testing::FakeWorld;

// The window's layout lives in the settings store under this key. The layout test writes it before
// a form is constructed and reads it again after the form is destroyed, so both sides must use the
// same path.
constexpr char kKey[] = "\\Software\\Orvane Software\\Zentavo";

// An existing file of the same name is overwritten. The stream is a temporary, so the file is
// closed before the path is returned. The default content is no real project, which is enough for
// tests whose readers and writers are replaced by fakes.
std::string tempFile(const std::string& name, const std::string& content = "x") {
  const char* tmp = std::getenv("TMPDIR");
  const std::string path = std::string(tmp != nullptr ? tmp : "/tmp") + "/" + name;
  std::ofstream(path) << content;
  return path;
}

// A reader that gives the show n one-colour slides of `length` seconds.
auto slidesReader(int n, double length = 5) {
  // The count and the length are captured by value because the reader is stored in the context and
  // called long after this function has returned.
  return [n, length](engine::TSlideContainer& show, const std::string&, const ProjectParts&, engine::TLoadProgress*,
                     std::string&) {
    // Clearing first makes the result exactly n slides, whatever the show held before. With n = 2
    // the timeline is later expected to list two frames.
    show.Clear();
    for (int i = 0; i < n; ++i) {
      auto slide = std::make_unique<engine::TSlide>();
      slide->mTimeLength = length;
      slide->mAnimationLength = 0;
      auto background = std::make_unique<engine::TLayerBackground>();
      slide->Add(std::move(background));
      show.Add(std::move(slide));
    }
    return true;
  };
}

// The ASSERT macros need a function returning void, and a failure here leaves only this helper,
// not the calling test. The key is closed after the writes and its status checked, so a failed
// store is reported here and not as a wrong layout later.
void writeSettings(const std::function<void(platform::Settings&)>& write) {
  platform::Settings settings;
  ASSERT_TRUE(settings.openKey(kKey, true));
  write(settings);
  ASSERT_TRUE(settings.closeKey().ok());
}

// Shows the window and runs the start-up work at once.
void start(MainForm& form) {
  // The order matters: the first FormActivate clears IsFirstActivation and arms TimerOnActivate.
  // The timer's handler is then called directly, so a test does not have to wait out its 400 ms.
  form.show();
  form.FormActivate();
  form.TimerOnActivateTimer();
}

class MainFormTest : public ::testing::Test {
 protected:
  // Qt widgets cannot be constructed before the application object exists, so it is obtained here,
  // ahead of any MainForm in a test body. A derived fixture must call this SetUp before its own
  // work.
  void SetUp() override { zt::testing::offscreenApplication(); }
};

TEST_F(MainFormTest, CaptionSizesTimersAndControlsAreTheProgramsOwn) {
  // The world is declared before the form here and in the other tests, so it outlives the form,
  // which is built on its context and still reports to its journal while being freed.
  FakeWorld world;
  MainForm form(world.context);
  EXPECT_EQ(form.windowTitle().toStdString(), "Zentavo");
  EXPECT_EQ(form.minimumSize(), QSize(780, 580));
  EXPECT_FALSE(form.PanelMain->isEnabled());
  // Timers are held by reference because a QTimer cannot be copied. Intervals are in milliseconds,
  // so 240000 is four minutes. The states are those right after construction: the start-up timer
  // is still off because nothing has activated the window yet.
  const struct {
    const QTimer& timer;
    int interval;
    bool on;
  } timers[] = {{form.TimerOpenGL, 1, true},       {form.TimerOnActivate, 400, false},
                {form.TimerBackup, 240000, true},  {form.TimerCheckUpdates, 10000, true},
                {form.TimerResize, 200, false},    {form.TimerUpdatePreview, 200, false},
                {form.TimerFullscreen, 4000, false}};
  for (const auto& t : timers) {
    SCOPED_TRACE(t.timer.objectName().toStdString());
    EXPECT_EQ(t.timer.interval(), t.interval);
    EXPECT_EQ(t.timer.isActive(), t.on);
  }
  for (const char* name : {"PanelMain", "PageControl", "PanelRight", "PanelPlayer", "PanelPlayerBottom", "ButtonPlay",
                           "ButtonStop", "ButtonFullscreen", "TrackBar", "LabelTime1", "LabelTime2", "LabelMusicTime2",
                           "TimeLine", "StatusBar", "SplitterLeft"}) {
    EXPECT_NE(form.findChild<QWidget*>(name), nullptr) << name;
  }
  EXPECT_EQ(form.TrackBar->core().GetMin(), 0);
  EXPECT_EQ(form.TrackBar->core().GetMax(), 100000);
  EXPECT_EQ(form.StatusPanel0->width(), 170);
  EXPECT_EQ(form.StatusPanel1->width(), 50);
}

TEST_F(MainFormTest, FirstShowArmsTheStartUpTimerOnceAndTheRandomGeneratorIsSeededOnce) {
  FakeWorld world;
  MainForm form(world.context);
  EXPECT_EQ(world.seeds, 1);
  form.show();
  form.FormActivate();
  EXPECT_TRUE(form.TimerOnActivate.isActive());
  EXPECT_FALSE(form.IsFirstActivation);
  EXPECT_EQ(form.ActionsOpenGL->Show()->mTimeExactly.load(), 1);
  // Stopped by hand, so that a running timer after the next line could only have been armed again
  // by the second FormActivate.
  form.TimerOnActivate.stop();
  form.FormActivate();  // later activations do nothing
  EXPECT_FALSE(form.TimerOnActivate.isActive());
  // Constructing the form has already used up the one seeding, so a further request returns false
  // and the count stays at 1.
  EXPECT_FALSE(world.context.seedRandomOnce());
  EXPECT_EQ(world.seeds, 1);
}

// Each row runs the whole start-up with other arguments or another failure. In all of them the
// main panel must end up enabled and the show must hold at least one slide, even where the
// timeline lists no frames.
TEST_F(MainFormTest, StartUpTable) {
  const std::string project = tempFile("startup.zent");
  const std::string missing = project + ".gone";
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int reader;  // 0 none, 1 two slides, 2 throws
    bool stepThrows;
    bool startPage;
    int frames;
    std::vector<std::string> boxes;
  } cases[] = {
      {"no argument", {}, 1, false, true, 0, {}},
      {"an existing project", {project}, 1, false, false, 2, {}},
      {"a name of no file", {missing}, 1, false, true, 0, {}},
      {"no project reader", {project}, 0, false, false, 0, {texts::kProjectUnreadable}},
      {"a reader that throws", {project}, 2, false, false, 0, {texts::kProjectUnreadable}},
      {"a later step throws", {project}, 1, true, false, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With reader 0 the context keeps the readProject that the fake world gave it, and the row
    // expects the same message as for a reader that throws.
    FakeWorld world(c.arguments);
    if (c.reader == 1) world.context.readProject = slidesReader(2);
    if (c.reader == 2) {
      world.context.readProject = [](engine::TSlideContainer& show, const std::string&, const ProjectParts&,
                                     engine::TLoadProgress*, std::string&) -> bool {
        // The show is emptied before the throw, as by a reader that breaks off halfway. The later
        // check for at least one slide thus proves that the start-up puts something back.
        show.Clear();
        throw std::runtime_error("broken");
      };
    }
    if (c.stepThrows) {
      world.context.openUrl = [](const std::string&) -> bool { throw std::runtime_error("no browser"); };
    }
    MainForm form(world.context);
    form.show();
    form.FormActivate();
    // Forces the welcome page step in every row. It goes through openUrl, which is where the
    // "later step throws" row fails. That row still expects two frames, so the project must be
    // loaded before this step.
    form.IsFirstRun = true;
    if (c.stepThrows) {
      EXPECT_ANY_THROW(form.TimerOnActivateTimer());
    } else {
      form.TimerOnActivateTimer();
    }
    EXPECT_TRUE(form.PanelMain->isEnabled());
    EXPECT_EQ(form.FrameStart->IsShown(), c.startPage);
    EXPECT_EQ(form.TimeLine->core().FrameList().Count(), c.frames);
    EXPECT_GE(form.ActionsOpenGL->Show()->Count(), 1);
    std::vector<std::string> shown;
    for (const auto& box : world.boxes.shown()) shown.push_back(box.text);
    EXPECT_EQ(shown, c.boxes);
  }
}

// A machine without a sound device that counts the players' tries to open it.
class CountedSoundDevice final : public audio::AudioBackend {
 public:
  // Every attempt is counted and fails with an empty mixer. Counting failures shows whether a
  // player tries again after the first refusal.
  platform::Status acquireOutput(std::shared_ptr<audio::Mixer>& mixer) override {
    ++tries;
    mixer.reset();
    return platform::Status::failure(platform::ErrorKind::Failed, "no sound device");
  }
  platform::Status openSource(const std::string& path, std::unique_ptr<audio::PcmSource>&) override {
    return platform::Status::failure(platform::ErrorKind::Failed, "no sound output for " + path);
  }
  int tries = 0;
};

// The start-up's work that the window's first paint does not need, with a
// style of the user's own in the data folder and a counted sound device.
class StartUpWork : public MainFormTest {
 protected:
  // The style has to be on the disk and the counted device in the context before a test body
  // constructs its form, since both are put in place only here.
  void SetUp() override {
    MainFormTest::SetUp();
    ASSERT_TRUE(zt::testing::writeStyle(style_, "Проба начала", 0x405060));
    world_.context.audio = device_;
  }
  // googletest runs TearDown even after a fatal failure in SetUp or the test, so the style does
  // not stay behind in the data folder for other tests. Removing a folder that was never made is
  // no error.
  void TearDown() override { std::filesystem::remove_all(style_); }

  int logged(const std::string& line) const {
    const auto lines = log_.lines();
    return int(std::count(lines.begin(), lines.end(), "I: " + line));
  }
  // A line that was never logged gets the position just past the last one, so it compares as later
  // than every logged line.
  std::ptrdiff_t placeOf(const std::string& line) const {
    const auto lines = log_.lines();
    return std::find(lines.begin(), lines.end(), "I: " + line) - lines.begin();
  }
  // Neither the sound device, nor the styles, nor the pages' filling, nor
  // the timeline cells' pictures.
  void expectNothingMade(MainForm& form) const {
    EXPECT_EQ(form.TimeLine->core().EffectBitmaps1, nullptr);
    EXPECT_EQ(device_->tries, 0);
    EXPECT_EQ(form.StyleManager->StylesCount(), 0);
    EXPECT_EQ(logged("InitGUI"), 0);
    EXPECT_EQ(logged("ShowEffects"), 0);
  }
  // Each made once, the pages filled before the first activation's work;
  // the sound device waits for the first sound.
  void expectAllMadeOnce(MainForm& form) const {
    // A fatal check, because the next line dereferences the list. That line asks whether the list
    // has entries, not whether their pictures are read: the entries may still be empty bitmaps.
    ASSERT_NE(form.TimeLine->core().EffectBitmaps3, nullptr);
    EXPECT_FALSE(form.TimeLine->core().EffectBitmaps3->empty());
    EXPECT_EQ(device_->tries, 0);
    EXPECT_NE(form.StyleManager->FindStyleByName("Проба начала"), -1);
    EXPECT_EQ(logged("InitGUI"), 1);
    EXPECT_EQ(logged("ShowFrame"), 1);
    EXPECT_LT(placeOf("ShowFrame"), placeOf("FormActivate.ActiveteOpenGL"));
  }

  // Members are destroyed in reverse order, so the world goes first while the log capture is still
  // in place. The device is shared with the context, which lets the tests read its counter
  // directly.
  const std::string style_ = AppContext::DataFolder() + "Templates/Styles/Проба начала";
  std::shared_ptr<CountedSoundDevice> device_ = std::make_shared<CountedSoundDevice>();
  engine::testing::LogCapture log_;
  FakeWorld world_;
};

TEST_F(StartUpWork, TheWindowAsksToBeMappedBeforeTheSoundDeviceTheStylesAndThePagesAreMade) {
  // Each of them held the mapping back: a sound server that does not
  // answer, the 3D fonts of the styles' text, the pictures of the pages
  // and of the timeline's cells.
  MainForm form(world_.context);
  // The same check runs after construction and again after show(), since show() alone must not
  // trigger the work. Only processing events, as the loop below does, may bring it about.
  expectNothingMade(form);
  form.show();
  expectNothingMade(form);
  EXPECT_TRUE(zt::testing::eventually([&] {
    QCoreApplication::processEvents();
    return form.ActionsOpenGL->RenderThread != nullptr && logged("FormActivate.ActiveteOpenGL") == 1;
  }));
  expectAllMadeOnce(form);
  // The handler finds everything already made. A second filling of the pages would raise the
  // logged counts from 1 to 2.
  form.TimerOnActivateTimer();
  expectAllMadeOnce(form);
}

TEST_F(StartUpWork, TheFirstActivationAndTheStartUpWorkFindThemMadeAlsoBeforeAnyEvent) {
  // No events are processed between construction and the check, so the handlers themselves must do
  // whatever the first paint has not done yet.
  MainForm form(world_.context);
  start(form);
  expectAllMadeOnce(form);
  EXPECT_TRUE(form.PanelMain->isEnabled());
}

TEST_F(StartUpWork, TheSoundDeviceOpensOnceWithTheFirstSoundNotWithTheWindow) {
  const struct {
    const char* what;
    std::function<void(MainForm&)> sound;
  } firsts[] = {
      {"the show plays", [](MainForm& form) { form.ActionsMusic->Play(0); }},
      {"a track is previewed", [](MainForm& form) { form.ActionsMusic->PlayPauseMusic(false); }},
      {"the cut window takes the preview player", [](MainForm& form) { (void)form.ActionsMusic->BassPlayerSimple(); }},
  };
  for (const auto& first : firsts) {
    SCOPED_TRACE(first.what);
    // The device belongs to the fixture and is shared by all three passes, so its counter starts
    // afresh for each new form.
    device_->tries = 0;
    MainForm form(world_.context);
    start(form);
    EXPECT_EQ(device_->tries, 0);
    first.sound(form);
    EXPECT_EQ(device_->tries, 5);  // four playlists and the track preview
    // Both kinds of sound are asked for again after all five attempts have failed. The count
    // staying at 5 shows that a refused device is not tried anew with each sound.
    form.ActionsMusic->Play(0);
    form.ActionsMusic->PlayPauseMusic(false);
    EXPECT_EQ(device_->tries, 5);
  }
}

// What a started window read of the pages it does not show and of the
// timeline's transition cell pictures (process-wide, so in a process of its
// own), and whether they are right once shown; empty when all is as it
// should be.
std::string pagesAndCellsReadAtStart(AppContext& context) {
  // Findings are gathered as text instead of being reported through EXPECT, because this runs in a
  // child process whose only verdict is its exit status. A page with no items returns at once, as
  // the later checks read item 0.
  std::ostringstream wrong;
  MainForm form(context);
  start(form);
  TThumbnailListView* effects = form.BrowserEffects;
  TThumbnailListView* transitions = form.BrowserTransitions[0];
  for (TThumbnailListView* view : {effects, transitions}) {
    if (view->count() == 0) return view->objectName().toStdString() + " was not filled";
    // pictureToMake is true as long as an item has no picture of its own yet, so right after the
    // start it must hold for every item of both hidden pages.
    for (int i = 0; i < view->count(); ++i) {
      if (!view->pictureToMake(i)) wrong << view->objectName().toStdString() << " item " << i << " made at start; ";
    }
  }
  const controls::TTimeLineCore& timeline = form.TimeLine->core();
  // Each list already has its entries, and an unread entry is an empty bitmap. Counting the others
  // over all three lists gives the number of files read too early.
  int read = 0;
  for (const controls::TBitmap32List* list : {timeline.EffectBitmaps1, timeline.EffectBitmaps2, timeline.EffectBitmaps3}) {
    for (const raster::Bitmap32& picture : *list) read += picture.empty() ? 0 : 1;
  }
  if (read != 0) wrong << read << " cell pictures read at start; ";

  // Shown, a page draws its first thumbnails as read from their files.
  form.PageControl->setCurrentWidget(form.PageTransitions);
  (void)transitions->viewport()->grab();
  // The expected image goes through the same loader at the same thumbnail size, so the QImage
  // comparison can demand equal contents. The page was grabbed just before, which paints it at
  // once without waiting for the event loop.
  const QImage first = LoadThumbnailPicture(
      platform::programFolder() + "/Resources/Transitions/Standard/1.png", transitions->thumbnailSize());
  if (first.isNull()) wrong << "no first transition thumbnail file; ";
  if (transitions->pictureToMake(0) || transitions->item(0).picture != first) wrong << "first transition not drawn; ";
  form.PageControl->setCurrentWidget(form.PageEffects);
  (void)effects->viewport()->grab();
  // The cells in sight are made, the others wait for a scroll.
  const auto [top, bottom] = effects->visibleRange();
  for (int i = 0; i < effects->count(); ++i) {
    // Equality marks the error, since an item must be waiting exactly when it is out of sight.
    // With rows 0 to 5 visible, item 3 still to be made gives true == true and is reported, and
    // item 9 already made gives false == false and is reported too.
    if (effects->pictureToMake(i) == (top <= i && i <= bottom)) wrong << "effect " << i << " made or not as seen; ";
  }
  if (effects->item(0).picture.isNull()) wrong << "first effect without its picture; ";

  // A cell's picture is read when the cell needs it, and only that one.
  const raster::Bitmap32* cell = timeline.GetEffectBitmap(1, 27);
  raster::Bitmap32 file;
  // The loader's returned text is empty on success, hence the negation.
  if (!LoadPictureToBitmap32(&file, platform::programFolder() + "/Resources/Skin/TimeLineEffects1/27.png", 0, 0).empty()) {
    wrong << "no cell picture file; ";
  }
  // The order of the conditions guards the pixel read: a missing cell or a different size ends the
  // test before the centre pixels are compared, so the file's coordinates are valid for both.
  if (cell == nullptr || cell->width() != file.width() || cell->height() != file.height() ||
      cell->pixel(cell->width() / 2, cell->height() / 2) != file.pixel(file.width() / 2, file.height() / 2)) {
    wrong << "cell picture 1/27 not as its file; ";
  }
  const raster::Bitmap32* other = timeline.GetEffectBitmap(2, 0);
  if (other == nullptr || other->empty()) wrong << "cell picture 2/0 not read when asked; ";
  // Index 0 was just asked of list 2 only, so the same index in list 3 must still be empty.
  if (!(*timeline.EffectBitmaps3)[0].empty()) wrong << "cell picture 3/0 read unasked; ";
  return wrong.str();
}

TEST_F(StartUpWork, ThePagesNotShownAndTheCellPicturesAreReadWhenFirstShown) {
  // The threadsafe style starts the test program afresh for the child instead of merely forking
  // it. Cell pictures that earlier tests read into this process therefore cannot hide a read at
  // the start.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child prints its findings to the error output and ends with status 0 only when there are
  // none. It leaves through _Exit, which skips static destructors and exit handlers.
  EXPECT_EXIT(
      {
        const std::string wrong = pagesAndCellsReadAtStart(world_.context);
        std::cerr << wrong;
        std::_Exit(wrong.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(StartUpWork, AMusicControllerUsedBeforeTheFirstPaintOpensTheSoundDeviceFirst) {
  MainForm form(world_.context);
  // The window has been neither shown nor activated here, so the controller must make its own
  // players on demand. The later PreparePlayers call then has to find them made and leave the
  // count at 5.
  form.ActionsMusic->PlayPauseMusic(false);
  EXPECT_EQ(device_->tries, 5);
  form.ActionsMusic->PreparePlayers();
  EXPECT_EQ(device_->tries, 5);
}

TEST_F(MainFormTest, ThePreviewsRenderThreadComesAfterTheWindowsFirstPaint) {
  // Made with the window, the thread and its GL context would keep the
  // window from showing until the GL driver has started.
  FakeWorld world;
  MainForm form(world.context);
  EXPECT_EQ(form.ActionsOpenGL->RenderThread, nullptr);
  ASSERT_NE(form.ActionsOpenGL->Show(), nullptr);
  form.show();
  EXPECT_EQ(form.ActionsOpenGL->RenderThread, nullptr);
  // The thread is made while events are processed, not inside show(), so the queue has to be
  // turned repeatedly until it appears or the wait runs out.
  EXPECT_TRUE(zt::testing::eventually([&] {
    QCoreApplication::processEvents();
    return form.ActionsOpenGL->RenderThread != nullptr;
  }));
  EXPECT_NE(std::find(world.journal.begin(), world.journal.end(), "RenderThread.Start"), world.journal.end());
  EXPECT_TRUE(form.isVisible());
}

TEST_F(MainFormTest, TheStartUpWorkFindsTheRenderThreadMadeAlsoBeforeAnyPaint) {
  FakeWorld world;
  MainForm form(world.context);
  start(form);
  ASSERT_NE(form.ActionsOpenGL->RenderThread, nullptr);
  EXPECT_NE(std::find(world.journal.begin(), world.journal.end(), "RenderThread.Start"), world.journal.end());
  EXPECT_TRUE(world.boxes.shown().empty());
  EXPECT_TRUE(form.PanelMain->isEnabled());
}

TEST_F(MainFormTest, AMachineWithoutOpenGLIsToldSoAndTheWindowStillOpens) {
  // The second argument makes a world whose previews get no render thread. The user is to see
  // exactly one message, and the rest of the start-up must go on to enable the panel.
  FakeWorld world({}, true);
  MainForm form(world.context);
  start(form);
  EXPECT_EQ(form.ActionsOpenGL->RenderThread, nullptr);
  ASSERT_EQ(world.boxes.shown().size(), 1u);
  EXPECT_EQ(world.boxes.shown()[0].text, texts::kNoOpenGL);
  EXPECT_TRUE(form.PanelMain->isEnabled());
  form.ActionsOpenGL->PlayPause(true, false);  // nothing to play into, nothing breaks
  form.ActionsOpenGL->UpdateTimer();
}

TEST_F(MainFormTest, TheProgramsFactoryFindsNoOpenGLOffscreen) {
  // Qt's offscreen platform gives no OpenGL context: the program's own
  // factory must see that instead of starting a thread that cannot draw.
  // (With an X display at hand the offscreen platform may borrow its GLX.)
  zt::testing::offscreenApplication();
  if (openGLAvailable()) GTEST_SKIP() << "this offscreen platform gives OpenGL contexts (an X display is set)";
  FakeWorld world;
  // The real factory replaces the fake one before the form is constructed on this context;
  // everything else stays faked, so the message box can still be read from the world.
  world.context.renderThreads = makeEngineRenderThreadFactory();
  MainForm form(world.context);
  start(form);
  EXPECT_EQ(form.ActionsOpenGL->RenderThread, nullptr);
  EXPECT_FALSE(form.ActionsOpenGL->PreviewError().empty());
  ASSERT_EQ(world.boxes.shown().size(), 1u);
  EXPECT_EQ(world.boxes.shown()[0].text, texts::kNoOpenGL);
  // The flags also carry other bits, such as the buttons, so only the icon part is compared.
  EXPECT_EQ(world.boxes.shown()[0].flags & MB_ICONMASK, MB_ICONWARNING);
}

TEST_F(MainFormTest, TheWelcomePageOpensOnTheFirstRunOnly) {
  // Each pass has its own world and its own form, so the list of opened addresses starts empty.
  // Only what outlasts both, such as the settings store, can tell the second run from the first.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    FakeWorld world;
    {
      MainForm form(world.context);
      start(form);
      EXPECT_EQ(form.IsFirstRun, run == 0);
    }
    if (run == 0) {
      ASSERT_EQ(world.urls.size(), 1u);
      EXPECT_EQ(world.urls[0], world.context.productSite + "/welcome.php");
    } else {
      EXPECT_TRUE(world.urls.empty());
    }
  }
}

// Three steps share one store: a form with nothing set shows the defaults, a form over prepared
// values shows how they are read, and the store is examined after that form is gone. Each form has
// its own scope because its destruction is what writes the layout.
TEST_F(MainFormTest, LayoutDefaultsLimitsAndRoundTrip) {
  {
    FakeWorld world;
    MainForm form(world.context);
    EXPECT_TRUE(form.isMaximized() || (form.windowState() & Qt::WindowMaximized));
    EXPECT_EQ(form.PageWidth, 640);
    EXPECT_EQ(form.TemplateGroup, 2);
    EXPECT_TRUE(form.ShowDlgAfterCollage);
    EXPECT_EQ(form.ActionsProject->FitPhotosMode, 0);
    EXPECT_EQ(form.PreviewCount, 0);
  }
  writeSettings([](platform::Settings& s) {
    // The values cover different paths: 500 is taken as it is, the preview count 9 is cut down to
    // 4, and "abc" is no number, so the template group falls back to 2.
    s.writeInteger("MainForm_PageW", 500);
    s.writeInteger("MainForm_PreviewCount", 9);
    s.writeString("MainForm_TmpIdx", "abc");
    s.writeBool("MainForm_AfterCollage", false);
    s.writeInteger("MainForm_FitMode", 2);
  });
  FakeWorld world;
  {
    MainForm form(world.context);
    EXPECT_FALSE(form.IsFirstRun);
    EXPECT_EQ(form.PageWidth, 500);
    EXPECT_EQ(form.PreviewCount, 4);
    EXPECT_EQ(form.TemplateGroup, 2);  // unreadable: the default
    EXPECT_FALSE(form.ShowDlgAfterCollage);
    EXPECT_EQ(form.ActionsProject->FitPhotosMode, 2);
    // Changed after loading, so that the 3 read back below can only come from the form's own
    // saving.
    form.TemplateGroup = 3;
  }
  platform::Settings settings;
  ASSERT_TRUE(settings.openKey(kKey, false));
  // The fallback 0 differs from each expected number, so a value missing from the store fails the
  // check instead of passing by chance. The last two values are checked for presence only.
  EXPECT_EQ(settings.readInteger("MainForm_TmpIdx", 0), 3);
  EXPECT_EQ(settings.readInteger("MainForm_PreviewCount", 0), 4);
  EXPECT_EQ(settings.readInteger("MainForm_FitMode", 0), 2);
  EXPECT_TRUE(settings.valueExists("MainForm_WS"));
  EXPECT_TRUE(settings.valueExists("MainForm_ShellPath"));
}

// Closing is allowed for an unmodified project, after No, and after Yes with a successful save.
// Cancel and a failed save keep the window open.
TEST_F(MainFormTest, ClosingQuestions) {
  struct Case {
    const char* name;
    bool modified;
    std::vector<int> answers;
    bool saves;
    bool closes;
    int boxes;
  } cases[] = {
      {"not modified", false, {}, true, true, 0},
      {"Cancel", true, {IDCANCEL}, true, false, 1},
      {"No", true, {IDNO}, true, true, 1},
      {"Yes, saved", true, {IDYES}, true, true, 1},
      {"Yes, the save fails", true, {IDYES}, false, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeWorld world;
    for (const int answer : c.answers) world.boxes.addAnswer(answer);
    int writes = 0;
    world.context.writeProject = [&](engine::TSlideContainer&, const std::string&, const ProjectParts&,
                                     std::string& why) {
      // The reason is filled in on success as well; only the returned flag decides whether the
      // save counts as done.
      ++writes;
      why = "disk full";
      return c.saves;
    };
    MainForm form(world.context);
    start(form);
    // The project's state is set after start(), so the start-up work cannot overwrite it before
    // the question is asked.
    form.ActionsProject->ProjectFile = tempFile("closing.zent");
    form.ActionsProject->IsModified = c.modified;
    const std::string backup = tempFile("closing.backup");
    form.ActionsProject->BackupFile = backup;
    EXPECT_EQ(form.FormCloseQuery(), c.closes);
    EXPECT_EQ(int(world.boxes.shown().size()), c.boxes);
    if (c.boxes > 0) {
      EXPECT_EQ(world.boxes.shown()[0].text, texts::kSaveChanges);
      EXPECT_EQ(world.boxes.shown()[0].flags & 0xFF, MB_YESNOCANCEL | MB_ICONQUESTION);
    }
    // The backup must vanish exactly when the window may close. After Cancel or a failed save it
    // is still the copy of the unsaved work, so it has to stay.
    EXPECT_EQ(std::filesystem::exists(backup), !c.closes);
    // When the save fails, a second box reports it. Only the first box has a scripted answer, so
    // that one is counted as unscripted.
    EXPECT_EQ(world.boxes.unscripted(), c.boxes > 1 ? 1 : 0);
  }
}

TEST_F(MainFormTest, ThreadsStopBeforeAnyControllerIsFreedAndControllersComeInTheirOrder) {
  FakeWorld world;
  {
    MainForm form(world.context);
    start(form);
  }
  const auto& j = world.journal;
  // A missing entry yields the journal's size, which is why each name is first asserted to lie
  // below it; otherwise an absent entry would pass as the latest.
  auto at = [&](const std::string& what) { return std::find(j.begin(), j.end(), what) - j.begin(); };
  const std::vector<std::string> created = {"ActionsMusic created",      "ActionsOpenGL created",
                                            "ActionsTitles created",     "ActionsBrowser created",
                                            "ActionsProject created",    "ActionsEffects created",
                                            "ActionsStoryBoard created", "ActionsTransitions created",
                                            "StyleManager created"};
  // The order of freeing is a fixed one of its own and not the reverse of creation: ActionsMusic
  // is made first but freed next to last among the controllers, before StyleManager.
  const std::vector<std::string> freed = {"ActionsBrowser freed",   "ActionsStoryBoard freed", "ActionsOpenGL freed",
                                          "ActionsProject freed",   "ActionsTransitions freed", "ActionsEffects freed",
                                          "ActionsTitles freed",    "ActionsMusic freed",      "StyleManager freed",
                                          "FrameStart freed"};
  for (const auto* list : {&created, &freed}) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      ASSERT_LT(at((*list)[i]), std::ptrdiff_t(j.size())) << (*list)[i];
      if (i > 0) {
        // Comparing neighbours is enough, as the order of the whole list follows from it.
        EXPECT_LT(at((*list)[i - 1]), at((*list)[i])) << (*list)[i];
      }
    }
  }
  // ActionsBrowser is the first in the checked order of freeing, so closing the thread before it
  // means closing it before all the others as well.
  EXPECT_LT(at("RenderThread.Close"), at("ActionsBrowser freed"));
  EXPECT_LT(at("RenderThread.Start"), at("RenderThread.Close"));
}

}  // namespace
}  // namespace zt::app
