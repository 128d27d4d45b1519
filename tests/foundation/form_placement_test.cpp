#include "foundation/form_placement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/settings/settings.h"

namespace zt {
namespace {

using Opt = std::optional<std::int64_t>;
constexpr WindowState N = WindowState::Normal, Min = WindowState::Minimized, Max = WindowState::Maximized;

TEST(FormPlacement, PlaceWindowRules) {
  const ScreenSize screen{1920, 1080};
  const WindowBounds current{5, 6, 800, 600};
  const WindowBounds centred{560, 240, 800, 600};
  struct Case {
    const char* what;
    bool haveKey;
    StoredPlacement stored;
    WindowState before;
    Placement expected;
  };
  const std::vector<Case> cases = {
      {"no key: centred only", false, {}, N, {N, centred}},
      {"no key keeps a maximized state", false, {}, Max, {Max, centred}},
      {"empty key: centred", true, {}, N, {N, centred}},
      {"stored maximized: bounds not restored", true, {2, 10, 20, 300, 200}, N, {Max, centred}},
      {"stored minimized", true, {1, 10, 20, 300, 200}, N, {Min, centred}},
      {"stored normal bounds", true, {0, 10, 20, 300, 200}, Max, {N, {10, 20, 300, 200}}},
      {"no state value, normal window", true, {Opt(), 10, 20, 300, 200}, N, {N, {10, 20, 300, 200}}},
      {"no state value, maximized window", true, {Opt(), 10, 20, 300, 200}, Max, {Max, centred}},
      {"unknown state number is ignored", true, {7, 10, 20, 300, 200}, N, {N, {10, 20, 300, 200}}},
      {"one bound missing", true, {0, 10, 20, 300, Opt()}, N, {N, centred}},
      {"wider than the screen: maximized", true, {0, 0, 0, 1921, 500}, N, {Max, {0, 0, 1921, 500}}},
      {"higher than the screen: maximized", true, {0, 0, 0, 500, 1081}, N, {Max, {0, 0, 500, 1081}}},
      {"exactly the screen fits", true, {0, 50, -5, 1920, 1080}, N, {N, {0, 0, 1920, 1080}}},
      {"left and top below 0", true, {0, -300, -40, 800, 600}, N, {N, {0, 0, 800, 600}}},
      {"beyond the right and bottom", true, {0, 1500, 900, 800, 600}, N, {N, {1120, 480, 800, 600}}},
      {"zero width counts as missing", true, {0, 10, 20, 0, 600}, N, {N, centred}},
      {"negative height counts as missing", true, {0, 10, 20, 300, -1}, N, {N, centred}},
      {"out of int range counts as missing", true, {0, 10, 20, 300, Opt(1LL << 40)}, N, {N, centred}},
  };
  for (const Case& c : cases) {
    const Placement p = PlaceWindow(screen, current, c.before, c.haveKey ? &c.stored : nullptr);
    EXPECT_EQ(p.state, c.expected.state) << c.what;
    EXPECT_EQ(p.bounds, c.expected.bounds) << c.what << ": " << p.bounds.left << "," << p.bounds.top << " "
                                           << p.bounds.width << "x" << p.bounds.height;
  }
}

TEST(FormPlacement, CentringAWindowLargerThanTheScreen) {
  const Placement p = PlaceWindow({800, 600}, {0, 0, 1001, 700}, N, nullptr);
  EXPECT_EQ(p.bounds, (WindowBounds{-100, -50, 1001, 700}));  // halves dropped toward zero
}

class FakeWindow : public PlacementWindow {
 public:
  std::string name = "FormMain";
  WindowBounds bounds{0, 0, 800, 600};
  WindowState state = N;
  ScreenSize screen{1920, 1080};
  std::vector<std::string> calls;

  std::string Name() const override { return name; }
  WindowBounds Bounds() const override { return bounds; }
  void SetBounds(const WindowBounds& b) override {
    calls.push_back("bounds");
    bounds = b;
  }
  WindowState State() const override { return state; }
  void SetState(WindowState s) override {
    calls.push_back("state");
    state = s;
  }
  ScreenSize Screen() const override { return screen; }
};

TEST(FormPlacement, SavedNormalPlacementIsRestored) {
  FakeWindow saved;
  saved.bounds = {100, 50, 1024, 768};
  ASSERT_TRUE(SaveFormPlacement(saved, "Zentavo"));

  platform::Settings s;
  ASSERT_TRUE(s.openKey("Software\\Orvane Software\\Zentavo", false));
  EXPECT_EQ(s.valueNames(),
            (std::vector<std::string>{"FormMain_WS", "FormMain_L", "FormMain_T", "FormMain_W", "FormMain_H"}));
  EXPECT_EQ(s.readInteger("FormMain_WS", -1), 0);
  EXPECT_EQ(s.readInteger("FormMain_W", -1), 1024);

  FakeWindow restored;
  EXPECT_TRUE(LoadFormPlacement(restored, "Zentavo"));
  EXPECT_EQ(restored.state, N);
  EXPECT_EQ(restored.bounds, (WindowBounds{100, 50, 1024, 768}));
  EXPECT_EQ(restored.calls, (std::vector<std::string>{"bounds", "bounds"}));  // centred, then restored
}

TEST(FormPlacement, SavingAMaximizedOrMinimizedWindowKeepsTheLastNormalBounds) {
  for (WindowState s : {Max, Min}) {
    FakeWindow w;
    w.bounds = {10, 20, 640, 480};
    ASSERT_TRUE(SaveFormPlacement(w, "Zentavo"));
    w.state = s;
    w.bounds = {0, 0, 1920, 1080};
    ASSERT_TRUE(SaveFormPlacement(w, "Zentavo"));

    platform::Settings settings;
    ASSERT_TRUE(settings.openKey("Software\\Orvane Software\\Zentavo", false));
    EXPECT_EQ(settings.readInteger("FormMain_WS", -1), 2);
    EXPECT_EQ(settings.readInteger("FormMain_L", -1), 10);
    EXPECT_EQ(settings.readInteger("FormMain_W", -1), 640);

    FakeWindow restored;
    EXPECT_TRUE(LoadFormPlacement(restored, "Zentavo"));
    EXPECT_EQ(restored.state, Max);
    EXPECT_EQ(restored.bounds, (WindowBounds{560, 240, 800, 600})) << "centred, bounds not restored";
    EXPECT_EQ(restored.calls, (std::vector<std::string>{"bounds", "state"}));
  }
}

TEST(FormPlacement, StoredBoundsLargerThanTheScreenMaximize) {
  FakeWindow big;
  big.bounds = {0, 0, 2560, 1440};
  ASSERT_TRUE(SaveFormPlacement(big, "Zentavo"));
  FakeWindow restored;
  ASSERT_TRUE(LoadFormPlacement(restored, "Zentavo"));
  EXPECT_EQ(restored.state, Max);
  EXPECT_EQ(restored.bounds, (WindowBounds{0, 0, 2560, 1440}));
  EXPECT_EQ(restored.calls, (std::vector<std::string>{"bounds", "bounds", "state"}));
}

TEST(FormPlacement, WindowsAreKeptApartByNameAndSubKey) {
  FakeWindow a, b;
  a.bounds = {1, 2, 300, 200};
  b.name = "FormSlideEditor";
  b.bounds = {3, 4, 500, 400};
  ASSERT_TRUE(SaveFormPlacement(a, "Zentavo"));
  ASSERT_TRUE(SaveFormPlacement(b, "Zentavo"));

  FakeWindow ra, rb, other;
  rb.name = "FormSlideEditor";
  EXPECT_TRUE(LoadFormPlacement(ra, "Zentavo"));
  EXPECT_TRUE(LoadFormPlacement(rb, "Zentavo"));
  EXPECT_FALSE(LoadFormPlacement(other, "Other"));
  EXPECT_EQ(ra.bounds, a.bounds);
  EXPECT_EQ(rb.bounds, b.bounds);
  EXPECT_EQ(other.bounds, (WindowBounds{560, 240, 800, 600}));
}

TEST(FormPlacement, LoadingWithoutStoredValuesCentresAndCreatesNothing) {
  FakeWindow w;
  w.bounds = {7, 7, 1000, 500};
  EXPECT_FALSE(LoadFormPlacement(w, "Zentavo"));
  EXPECT_EQ(w.bounds, (WindowBounds{460, 290, 1000, 500}));
  EXPECT_EQ(w.state, N);
  EXPECT_FALSE(std::filesystem::exists(platform::settingsFilePath())) << "the key is not created";
}

TEST(FormPlacement, OpenSettingsKey) {
  EXPECT_FALSE(OpenSettingsKey(nullptr));
  EXPECT_FALSE(std::filesystem::exists(platform::settingsFilePath())) << "nothing touched";

  {
    platform::Settings s;
    ASSERT_TRUE(OpenSettingsKey(&s));
    EXPECT_TRUE(s.isOpen());
    EXPECT_EQ(s.currentKey(), "Software\\Orvane Software\\Zentavo");
    s.writeString("Language", "ru");
  }
  platform::Settings again;
  ASSERT_TRUE(again.openKey("\\Software\\Orvane Software\\Zentavo", false)) << "the key now exists";
  EXPECT_EQ(again.readString("Language", ""), "ru");
}

}  // namespace
}  // namespace zt
