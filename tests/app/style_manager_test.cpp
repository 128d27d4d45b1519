// The style library: styles found in the user's styles folder, a damaged
// document still listed and left alone, styles applied
// by index and part by part, and new styles stored from a slide.

#include "app/content/style_manager.h"
#include "app/content/style_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/main/app_context.h"
#include "engine/layers/orv_layers.h"
#include "engine/log_capture.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "platform/imaging/image_writer.h"
#include "platform/raster/bitmap32.h"

namespace zt::app {
namespace {

namespace fs = std::filesystem;

// These tests drive TStyleManager against real folders on disk. The fixture points ZENTAVO_HOME at
// a folder of the test's own, puts an empty show in engine::SlideShow and notes where the user's
// styles live. Each test then writes style folders or stores a style through the manager, and
// checks the manager's list and the files left behind. The styles folder and the global show
// outlive a single test, so TearDown has to restore or empty them before the next one counts
// anything.
std::string bytesOf(const fs::path& path) {
  // A file that cannot be opened reads as an empty string, so a missing file shows up as a
  // mismatch in the comparison. Binary mode and the stream buffer iterators keep white space and
  // line ends as they are.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> entriesOf(const fs::path& folder) {
  std::vector<std::string> names;
  // The error code makes a folder that cannot be opened give an empty list instead of an
  // exception.
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) names.push_back(entry.path().filename().string());
  // Directory iteration has no defined order; sorting lets the tests compare against a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

class StyleManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = fs::path(::testing::TempDir()) /
               ("style_manager_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted earlier run of the same test may have left, since the folder name
    // repeats from run to run.
    fs::remove_all(program_);
    fs::create_directories(program_);
    const char* home = std::getenv("ZENTAVO_HOME");
    // Copied into a string because the setenv below may invalidate the pointer getenv returned.
    if (home != nullptr) oldHome_ = home;
    ::setenv("ZENTAVO_HOME", program_.c_str(), 1);
    // The global now points at a member of this fixture, so TearDown must put the earlier pointer
    // back before the fixture is destroyed.
    previous_ = engine::SlideShow.exchange(&show_);
    data_ = fs::path(AppContext::DataFolder()) / "Templates" / "Styles";
  }
  void TearDown() override {
    engine::SlideShow = previous_;
    // A variable that was unset, or set to an empty string, ends up unset.
    if (oldHome_.empty()) ::unsetenv("ZENTAVO_HOME");
    else ::setenv("ZENTAVO_HOME", oldHome_.c_str(), 1);
    fs::remove_all(program_);
    fs::remove_all(data_);
  }

  // A style folder with a preview and a document of a style named Name
  // whose title uses Font.
  static void writeStyle(const fs::path& folder, const std::string& name, const std::string& font) {
    // A failed ASSERT returns from this helper only; the calling test carries on, and its own
    // checks then fail on the missing style.
    fs::create_directories(folder);
    ASSERT_TRUE(imaging::saveImage(raster::Bitmap32(4, 4, 0xFF336699u), (folder / "Preview.jpg").string()).ok());
    engine::TSlideStyle style;
    style.StyleName = name;
    style.StyleTitle().TextData.SetFontName(font);
    ASSERT_TRUE(style.SaveSlideStyleXML((folder / "Style.stlzv").string()));
  }

  // Item 0 is the title text and item 1 a rectangle with the same role. AddWithoutSort keeps that
  // order, and the tests rely on it when they address layers by index and cast item 0 to a text
  // layer.
  static std::unique_ptr<engine::TSlide> slideWithTitle(const std::string& font) {
    auto slide = std::make_unique<engine::TSlide>();
    auto title = std::make_unique<engine::TOrvLayerText>();
    title->StyleType = kStyleTypeTitle;
    title->TextData.SetFontName(font);
    slide->AddWithoutSort(std::move(title));
    auto shape = std::make_unique<engine::TOrvLayerRectangle>();
    shape->StyleType = kStyleTypeTitle;
    slide->AddWithoutSort(std::move(shape));
    return slide;
  }

  fs::path program_;
  fs::path data_;
  std::string oldHome_;
  engine::TSlideContainer show_;
  engine::TSlideContainer* previous_ = nullptr;
  AppContext context_;
};

TEST_F(StyleManagerTest, StylesAreFoundInTheUsersFolderOnceEachAndTheUsersChangeWins) {
  // The factory styles: copied into the user's folder at the first start,
  // where the user changed one of them.
  const fs::path shipped = program_ / "Templates" / "Styles";
  writeStyle(shipped / "Закат", "Закат", "Sunset Font");
  writeStyle(shipped / "Рассвет", "Рассвет", "Dawn Font");
  // The same folder name as in the shipped set but another font, so the font found later tells
  // which of the two copies was read.
  writeStyle(data_ / "Закат", "Закат", "Changed Font");
  writeStyle(data_ / "Рассвет", "Рассвет", "Dawn Font");
  fs::create_directories(data_ / "incomplete");
  writeStyle(data_ / "incomplete", "Неполный", "x");
  fs::remove(data_ / "incomplete" / "Preview.jpg");  // no preview: not a style
  writeStyle(data_ / "b-mine", "Мой", "Mine Font");
  writeStyle(data_ / "A-damaged", "unused", "x");
  const std::string damaged = "not a style document";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the manager reads it.
  std::ofstream(data_ / "A-damaged" / "Style.stlzv", std::ios::binary | std::ios::trunc) << damaged;

  // Created before the styles are loaded, so that the warning about the damaged document is
  // captured.
  engine::testing::LogCapture log;
  TStyleManager manager(context_);
  manager.StartFillStyles(std::string(kStylesFolder));

  // Sorted by folder; the damaged one listed by its folder with the
  // defaults, its file untouched and a warning logged.
  std::vector<std::string> names;
  for (const auto& style : manager.SlideStyles) names.push_back(style->StyleName);
  // "Мой" comes second because its folder is "b-mine"; sorted by style name it would follow
  // "Закат".
  EXPECT_EQ(names, (std::vector<std::string>{"A-damaged", "Мой", "Закат", "Рассвет"}));
  ASSERT_EQ(manager.StylesCount(), 4);
  EXPECT_EQ(manager.SlideStyles[0]->StyleTitle().TextData.FontName(),
            engine::TSlideStyle().StyleTitle().TextData.FontName());
  EXPECT_EQ(bytesOf(data_ / "A-damaged" / "Style.stlzv"), damaged);
  // Exactly one warning: the damaged document causes it, while the folder without a preview is
  // passed over without one.
  EXPECT_EQ(log.linesStartingWith("W: ").size(), 1u);
  const int sunset = manager.FindStyleByName("Закат");
  ASSERT_EQ(sunset, 2);
  EXPECT_EQ(manager.SlideStyles[2]->StyleTitle().TextData.FontName(), "Changed Font");
  EXPECT_EQ(manager.SlideStyles[2]->PreviewPath, (data_ / "Закат" / "Preview.jpg").string());
  EXPECT_EQ(manager.LastStylePath(), std::string(kStylesFolder));

  EXPECT_EQ(manager.FindStyleByName("Мой"), 1);
  EXPECT_EQ(manager.FindStyleByName("закат"), -1);  // names compare exactly
  manager.ReloadStyles();
  // Reloading replaces the list; appending to it would give 8.
  EXPECT_EQ(manager.StylesCount(), 4);

  // Without a show nothing is loaded.
  engine::SlideShow = nullptr;
  TStyleManager early(context_);
  early.StartFillStyles(std::string(kStylesFolder));
  EXPECT_EQ(early.StylesCount(), 0);
}

TEST_F(StyleManagerTest, StylesApplyByIndexAndPartByPart) {
  writeStyle(data_ / "one", "Один", "Style Font");
  TStyleManager manager(context_);
  manager.StartFillStyles(std::string(kStylesFolder));
  ASSERT_EQ(manager.StylesCount(), 1);

  auto slide = slideWithTitle("Own Font");
  // With one style loaded, 1 is just past the end and -1 just below the start. Both are refused
  // and leave the slide unmarked.
  EXPECT_FALSE(manager.ApplyStyle(1, slide.get()));
  EXPECT_FALSE(manager.ApplyStyle(-1, slide.get()));
  EXPECT_FALSE(slide->Styled);
  EXPECT_FALSE(manager.ApplyUserText_ByLayerDefault(slide.get(), 1, 0, kStyleTypeTitle));  // a shape
  EXPECT_FALSE(manager.ApplyUserText_ByLayerDefault(slide.get(), 0, 0, kStyleTypeExcluded));
  // The second argument picks the layer and the third the style, so this asks for style 5 in a
  // library of one.
  EXPECT_FALSE(manager.ApplyUserText_ByLayerDefault(slide.get(), 0, 5, kStyleTypeTitle));
  EXPECT_TRUE(manager.ApplyUserShape_ByLayerDefault(slide.get(), 1, 0, kStyleTypeTitle));
  EXPECT_TRUE(manager.ApplyUserText_ByLayerDefault(slide.get(), 0, 0, kStyleTypeTitle));
  EXPECT_EQ(static_cast<engine::TOrvLayerText*>(slide->GetItems(0))->TextData.FontName(), "Style Font");
  // Styling single layers, even successfully, does not mark the slide as styled; only the
  // whole-slide call below does.
  EXPECT_FALSE(slide->Styled);

  // A fresh slide, because the title of the first one already has the style's font and would prove
  // nothing.
  auto other = slideWithTitle("Own Font");
  EXPECT_TRUE(manager.ApplyStyle(0, other.get()));
  EXPECT_EQ(static_cast<engine::TOrvLayerText*>(other->GetItems(0))->TextData.FontName(), "Style Font");
  EXPECT_TRUE(other->Styled);
  EXPECT_EQ(other->StyleName, "Один");
}

TEST_F(StyleManagerTest, ANewStyleIsStoredInTheUsersFolderAndReplacesOneOfItsName) {
  TStyleManager manager(context_);
  const raster::Bitmap32 preview(16, 16, 0xFF204080u);
  auto slide = slideWithTitle("First Font");
  ASSERT_TRUE(manager.AddNewStyle("Новый стиль", slide.get(), &preview));
  ASSERT_EQ(manager.StylesCount(), 1);
  EXPECT_EQ(manager.SlideStyles[0]->PreviewPath, (data_ / "Новый стиль" / "Preview.jpg").string());
  EXPECT_EQ(entriesOf(data_ / "Новый стиль"), (std::vector<std::string>{"Preview.jpg", "Style.stlzv"}));

  auto changed = slideWithTitle("Second Font");
  ASSERT_TRUE(manager.AddNewStyle("Новый стиль", changed.get(), &preview));
  EXPECT_EQ(entriesOf(data_), (std::vector<std::string>{"Новый стиль"}));  // no folder left behind

  // A second manager starts with an empty list, so what it reports comes from the disk and not
  // from the first manager's memory.
  TStyleManager reloaded(context_);
  reloaded.StartFillStyles(std::string(kStylesFolder));
  ASSERT_EQ(reloaded.StylesCount(), 1);
  EXPECT_EQ(reloaded.SlideStyles[0]->StyleName, "Новый стиль");
  EXPECT_EQ(reloaded.SlideStyles[0]->StyleTitle().TextData.FontName(), "Second Font");

  // A name that is no folder name writes nothing anywhere.
  const auto before = entriesOf(data_.parent_path());
  for (const std::string name : {"../Выход", ".", "..", ".скрытый", "a/b", " ", ""})
    EXPECT_FALSE(manager.AddNewStyle(name, slide.get(), &preview)) << name;
  EXPECT_EQ(entriesOf(data_.parent_path()), before);
  EXPECT_EQ(entriesOf(data_), (std::vector<std::string>{"Новый стиль"}));
  // Two stores succeeded under one name and the seven refused names added nothing. This list
  // therefore counts 2, although the disk holds one folder and the reloaded manager found 1.
  EXPECT_EQ(manager.StylesCount(), 2);
  EXPECT_FALSE(manager.AddNewStyle("Без слайда", nullptr, &preview));
}

}  // namespace
}  // namespace zt::app
