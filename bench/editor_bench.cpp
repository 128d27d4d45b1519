// An idle tick of the slide editor's 1 ms pump (TimerOpenGLTimer, nothing
// changed since the tick before) on a slide of 200 layers against one on a
// slide of 2, in the same run: the pump is meant to work only on change, so
// the number of layers must not show in an idle tick. The editor runs on the
// app tests' fakes (offscreen, the render thread only records). The two
// sides alternate round after round, each round begun by the side that went
// second before; each side is timed over at least 200 ms after one untimed
// tick that takes up the switch of slides. The median of the rounds' ratios
// is printed (target <= 1.5). ZT_BENCH_QUICK=1 (CI) takes three rounds, the
// full run nine.

#include <QApplication>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_fakes.h"
#include "app/editor/form_editor.h"
#include "app/main/main_form.h"
#include "app/preview/actions_opengl.h"
#include "app/storyboard/actions_story_board.h"
#include "bench_folder.h"
#include "bench_main_form.h"
#include "bench_quick.h"
#include "controls/widgets/timeline.h"
#include "engine/layers/layer_adding.h"
#include "engine/scene/layer_background.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/app_log.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSmall = 2;
constexpr int kLarge = 200;
constexpr double kSideSeconds = 0.2;

// Seconds per idle tick, over at least kSideSeconds.
double idleTick(zt::app::TFormEditor& editor) {
  editor.TimerOpenGLTimer();  // takes up the change of slide
  int ticks = 0;
  const auto start = Clock::now();
  double elapsed = 0;
  do {
    for (int i = 0; i < 64; ++i) editor.TimerOpenGLTimer();
    ticks += 64;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  } while (elapsed < kSideSeconds);
  return elapsed / ticks;
}

}  // namespace

int main() {
  const int rounds = zt::bench::quickRun() ? 3 : 9;
  zt::AppLog().SetLineWriter(nullptr);
  const zt::bench::BenchFolder benchFolder("editor");
  if (benchFolder.path().empty()) return 1;
  // The main window reads and writes its settings: in the bench's folder.
  benchFolder.useForXdgFolders();

  qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "zt_bench_editor";
  char* argv[] = {name, nullptr};
  QApplication application(argc, argv);
  zt::app::testing::FakeWorld world;
  zt::app::MainForm form(world.context);
  zt::bench::startWithSlides(form, [](zt::engine::TSlideContainer& slides) {
    for (const int layers : {kSmall, kLarge}) {
      auto slide = std::make_unique<zt::engine::TSlide>();
      slide->Add(std::make_unique<zt::engine::TLayerBackground>());
      const int index = slides.Add(std::move(slide));
      for (int i = 1; i < layers; ++i) zt::engine::AddRectangleLayer(slides.Get(index), nullptr);
    }
    return true;
  });
  zt::engine::TSlideContainer& show = *form.ActionsOpenGL->Show();
  if (show.Get(0)->Count() != kSmall || show.Get(1)->Count() != kLarge) {
    std::fprintf(stderr, "the slides hold %d and %d layers\n", show.Get(0)->Count(), show.Get(1)->Count());
    return 1;
  }

  form.ActionsOpenGL->PrepareEditor();
  zt::app::TFormEditor editor(form, world.context);
  editor.show();
  if (!editor.RenderThread) {
    std::fprintf(stderr, "the editor has no render thread\n");
    return 1;
  }
  editor.TimerOpenGL.stop();  // ticks come from here alone

  std::vector<double> ratios;
  for (int round = 0; round < rounds; ++round) {
    double seconds[2] = {0, 0};
    for (int turn = 0; turn < 2; ++turn) {
      const int side = (round + turn) % 2;  // 0: 2 layers, 1: 200 layers
      show.SetSelectedSlide(side);
      seconds[side] = idleTick(editor);
    }
    ratios.push_back(seconds[1] / seconds[0]);
    std::printf("round %d: idle tick %.3f us with %d layers, %.3f us with %d layers, ratio %.3f\n", round + 1,
                seconds[0] * 1e6, kSmall, seconds[1] * 1e6, kLarge, ratios.back());
  }
  std::sort(ratios.begin(), ratios.end());
  const double median = ratios[ratios.size() / 2];
  std::printf("idle pump tick, %d layers against %d: median ratio %.3f (target <= 1.5)\n", kLarge, kSmall, median);
  editor.ButtonCancel->click();
  return 0;
}
