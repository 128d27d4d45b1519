// The real program driven through the X display restyles slides: a project
// of three titled slides (6, 7 and 7 s, defaults 7 and 1 s) and a style of
// the user's own in the data folder beside the copies of the program's
// styles; the first and third cells selected,
// "Выбрать стиль для слайда", that style, "Применить стиль"; then Ctrl+P,
// slide length 4, "Сохранить", and Ctrl+S. The saved project has the first
// and third slides styled with the style's name and background and the
// second as it was; the first slide lasts 3 s and the others 4 s; and the
// preview shows the style's background.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/main/app_context.h"
#include "app/project/project_documents.h"
#include "controls/model/track_list.h"
#include "engine/document/style_document.h"
#include "engine/layers/layer_adding.h"
#include "engine/layers/layer_kinds.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/text/generated_pictures.h"
#include "foundation/case_fold.h"
#include "engine/layers/orv_layers.h"
#include "engine/layers/show_settings.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "platform/raster/bitmap32.h"
#include "platform/raster/color.h"
#include "support/picture_files.h"
#include "settings_x11_steps.h"
#include "style_files.h"
#include "support/x11_program.h"

namespace zt::testing {
namespace {

namespace fs = std::filesystem;

// Runs the built program in a real X display and judges it by the project file it saves and by
// pixels on the screen. One helper both writes the three-slide project and reads it back, with
// SavedSlide as the carrier in both directions; a second helper repeats the read until the new
// length appears. The settings, the styles and the project have to be on disk before the program
// starts. After that the steps build on one another: select cells, apply the style, change the
// length, save, read the file.
constexpr char kStyle[] = "Изумрудный";
// The slides' own background and the style's (0x00BBGGRR).
constexpr engine::TColor kOwnColour = 0x402010;
// Blue 0x30, green 0xB0, red 0. The preview check spells the same colour as color32(0, 176, 48),
// so the two have to change together.
constexpr engine::TColor kStyleColour = 0x30B000;

// For writing, only the length is taken from here. Reading fills every field; a background still
// at -1 means that the slide had no background layer, as neither colour used here is negative.
struct SavedSlide {
  double length = 0;
  bool styled = false;
  std::string styleName;
  engine::TColor background = -1;
  std::string titleFont;
};

::testing::AssertionResult project(const std::string& path, std::vector<SavedSlide>& slides, bool write) {
  engine::TSlideContainer show;
  engine::TSlideContainer* previous = engine::SlideShow.exchange(&show);
  show.Clear();
  app::AppContext context;
  app::installProjectDocuments(context);
  controls::TTrackList tracks(nullptr);
  engine::TSlideShowSettings settings;
  std::string why;
  bool done = false;
  if (write) {
    settings.DefaultTimeLength = 7;
    settings.DefaultAnimationLength = 1;
    // The managers are made only while the first slot is empty, so another write in the same
    // process keeps those already there.
    if (!engine::TEXTURES[0]) {
      engine::CreateTextureManagers();
      engine::InstallGeneratedPictures();
    }
    int number = 0;
    for (const SavedSlide& data : slides) {
      auto slide = std::make_unique<engine::TSlide>();
      slide->mTimeLength = data.length;
      slide->mAnimationLength = 1;
      // As the program makes them: the pictures are only registered.
      engine::TBackgroundData own;
      own.SingleColor = kOwnColour;
      if (!engine::AddBackgroundLayer(slide.get(), &own, &show)) return ::testing::AssertionFailure() << "no background";
      engine::TOrvLayerText* title = engine::AddTextLayer(slide.get(), "Слайд " + std::to_string(++number), &settings);
      if (title == nullptr) return ::testing::AssertionFailure() << "no title";
      title->StyleType = 0;
      title->TextData.SetFontName("DejaVu Sans");
      // The show takes the slide over, so its background and title are finished first; the pointer
      // is null after the move.
      show.Add(std::move(slide));
    }
    done = context.writeProject(show, path, app::ProjectParts{&tracks, &settings, nullptr}, why);
  } else {
    done = context.readProject(show, path, app::ProjectParts{&tracks, &settings, nullptr}, nullptr, why);
    // The polling caller passes the same vector on each turn, so old entries must go or three
    // slides would become six. The vector is refilled even when the read failed; the result has to
    // be checked before the entries are used.
    slides.clear();
    for (int i = 0; i < show.Count(); ++i) {
      engine::TSlide* slide = show.Get(i);
      SavedSlide data;
      data.length = slide->mTimeLength;
      data.styled = slide->Styled;
      data.styleName = slide->StyleName;
      for (int k = 0; k < slide->Count(); ++k) {
        engine::TLayer* layer = slide->GetItems(k);
        if (layer->kind() == engine::TLayerKind::OrvBackground)
          data.background = static_cast<engine::TOrvLayerBackground*>(layer)->BackgroundData.SingleColor;
        if (layer->kind() == engine::TLayerKind::OrvText)
          data.titleFont = static_cast<engine::TOrvLayerText*>(layer)->TextData.FontName();
      }
      slides.push_back(data);
    }
  }
  // Put back before the outcome is looked at, so a failed read or write restores the previous show
  // too.
  engine::SlideShow = previous;
  if (!done) return ::testing::AssertionFailure() << why;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult waitForSavedLength(const std::string& path, double length, std::chrono::milliseconds limit,
                                              std::vector<SavedSlide>& slides) {
  const auto until = std::chrono::steady_clock::now() + limit;
  // The test comes after the body, so the file is read at least once even with a limit of zero.
  do {
    // A failed read counts as not saved yet and leads to another turn. The size is checked before
    // slides[1] is touched. The exact comparison of doubles holds because whole seconds such as 4
    // and 7 have exact values.
    if (project(path, slides, false) && slides.size() == 3 && slides[1].length == length)
      return ::testing::AssertionSuccess();
    std::this_thread::yield();
  } while (std::chrono::steady_clock::now() < until);
  return ::testing::AssertionFailure() << "the second slide's length did not become " << length;
}

TEST(StylesX11, TheChosenStyleRestylesTheSelectedSlidesAndTheSavedProjectKeepsIt) {
  if (::testing::AssertionResult display = X11Driver::available(); !display) GTEST_SKIP() << display.message();
  X11Program program;
  ASSERT_TRUE(program.writeSetting("MainForm_PageW", 500));
  ASSERT_TRUE(program.writeSetting("ShowHowToStart", 0));
  ASSERT_TRUE(program.writeSetting("FormStart", 0));
  ASSERT_TRUE(copyFactoryStyles(program.programDataFolder()));
  ASSERT_TRUE(writeStyle(program.programDataFolder() + "Templates/Styles/" + kStyle, kStyle, kStyleColour));
  const std::string folder = temporaryFolder() + "/styles";
  fs::create_directories(folder);
  const std::string path = folder + "/Styled.zent";
  std::vector<SavedSlide> written(3);
  // One second short of the default, so that shifting the lengths and overwriting them give
  // different results: 3 against 4.
  written[0].length = 6;
  written[1].length = written[2].length = 7;
  ASSERT_TRUE(project(path, written, true));

  ASSERT_TRUE(program.start({path}));
  ASSERT_TRUE(program.focusWindow("Styled - Zentavo")) << program.printed();
  ScreenRect first, third, rect;
  ASSERT_TRUE(program.waitForControl("TimeLine.Frame0", first)) << program.controlMap().text();
  ASSERT_TRUE(program.waitForControl("TimeLine.Frame2", third));
  ASSERT_TRUE(program.display().click(first.centre()));
  // Ctrl adds the third cell to the first. The second stays out of the selection and serves as the
  // slide that must keep its look.
  ASSERT_TRUE(program.display().clickWith("ctrl", third.centre()));

  ASSERT_TRUE(program.waitForControl("MainMenu.MenuSlide", rect));
  ASSERT_TRUE(program.display().click(rect.centre()));
  ASSERT_TRUE(program.waitForControl("MenuSlide.MainItemSelectStyle", rect)) << program.controlMap().text();
  ASSERT_TRUE(program.display().click(rect.centre()));
  ASSERT_TRUE(program.focusWindow("Менеджер стилей"));
  // The user's style among the program's own, each listed once.
  const std::string mine = "ImageEnStyleBrowser.Item" + std::to_string(userStyleIndex(kStyle));
  ASSERT_TRUE(program.waitForControl("ImageEnStyleBrowser.Item0", rect)) << program.controlMap().text();
  // Another cell is clicked before the wanted one, so the name found in the saved file shows that
  // the last click decides.
  ASSERT_TRUE(program.display().click(rect.centre()));
  ASSERT_TRUE(program.waitForControl(mine, rect)) << program.controlMap().text();
  ASSERT_TRUE(program.display().click(rect.centre()));
  ASSERT_TRUE(program.waitForControl("BtnOk", rect));
  ASSERT_TRUE(program.display().click(rect.centre()));
  // The style window has to be gone before the main window is given the focus and its preview is
  // looked at.
  ASSERT_TRUE(program.waitForNoControl("ImageEnStyleBrowser")) << program.controlMap().text();

  // The preview shows the style's background round the title.
  raster::Bitmap32 screen;
  ASSERT_TRUE(program.focusWindow("Styled - Zentavo"));
  ScreenRect player;
  ASSERT_TRUE(program.waitForControl("PanelPlayer", player));
  // A tenth of the way in from the top left: a 400 by 300 panel at (100, 50) gives (140, 80), a
  // point clear of the title.
  const ScreenPoint corner{player.x + player.width / 10, player.y + player.height / 10};
  EXPECT_TRUE(program.display().waitForColours({corner}, {raster::color32(0, 176, 48)}, screen));

  ASSERT_TRUE(setSlideLengthInTheSettings(program, "4"));

  ASSERT_TRUE(program.focusWindow("Styled - Zentavo"));
  ASSERT_TRUE(program.display().key("ctrl+s"));
  std::vector<SavedSlide> saved;
  // The second slide is the signal: it lasts 7 s in the file written above and 4 s once the
  // program has saved.
  ASSERT_TRUE(waitForSavedLength(path, 4, program.display().limit(), saved));
  // The default fell from 7 to 4, and each slide lost the same 3 s: 6 became 3, and 7 became 4.
  EXPECT_EQ(saved[0].length, 3);
  EXPECT_EQ(saved[2].length, 4);
  for (const int i : {0, 2}) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(saved[i].styled);
    EXPECT_EQ(saved[i].styleName, kStyle);
    EXPECT_EQ(saved[i].background, kStyleColour);
    // The slides were written with "DejaVu Sans", so this font shows that the style reached the
    // title as well as the background.
    EXPECT_EQ(saved[i].titleFont, "DejaVu Serif");
  }
  EXPECT_FALSE(saved[1].styled);
  EXPECT_EQ(saved[1].styleName, "");
  EXPECT_EQ(saved[1].background, kOwnColour);
  EXPECT_EQ(saved[1].titleFont, "DejaVu Sans");
  ASSERT_TRUE(program.display().grab(screen));
  EXPECT_TRUE(X11Driver::keepForAPerson(screen));

  ASSERT_TRUE(program.terminate());
  // Starts at a value that the check below rejects, so zero has to come from the program's exit.
  int status = -1;
  ASSERT_TRUE(program.waitForExit(status));
  EXPECT_EQ(status, 0) << program.printed();
}

}  // namespace
}  // namespace zt::testing
