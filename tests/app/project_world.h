#pragma once
// The main window started on the fakes with the program's own project
// reader and writer, for the project controller's tests: slides are put into
// the show directly, project files live in the test's temporary folder.

#include <QAbstractButton>
#include <QCoreApplication>
#include <QToolButton>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/main/main_form.h"
#include "app/preview/actions_opengl.h"
#include "app/project/actions_project.h"
#include "app/project/project_documents.h"
#include "app/storyboard/actions_story_board.h"
#include "controls/widgets/timeline.h"
#include "app_fakes.h"
#include "engine/scene/layer_background.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "support/offscreen_application.h"

namespace zt::app::testing {

inline std::string tempPath(const std::string& name) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp != nullptr ? tmp : "/tmp") + "/" + name;
}

inline void writeText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

struct ProjectWorld {
  explicit ProjectWorld(std::vector<std::string> arguments = {}) : world(std::move(arguments)) {
    zt::testing::offscreenApplication();
    installProjectDocuments(world.context);
  }

  // Makes the window, shows it and runs the start-up work.
  MainForm& start() {
    form = std::make_unique<MainForm>(world.context);
    // The proportions button of the player's top bar.
    proportions = form->findChild<QToolButton*>("ButtonProportions");
    form->show();
    form->FormActivate();
    form->TimerOnActivateTimer();
    return *form;
  }

  TActionsProject& project() const { return *form->ActionsProject; }
  engine::TSlideContainer& show() const { return *form->ActionsOpenGL->Show(); }
  FakeRenderThread& thread() const { return *world.threads->last; }
  controls::TTimeLineCore& timeLine() const { return form->TimeLine->core(); }
  std::string caption() const { return form->windowTitle().toStdString(); }

  // The show becomes slides of these lengths (seconds), each with a
  // background layer unless `empty` names it, and the timeline follows.
  void slides(const std::vector<double>& lengths, double transition = 1.0, std::vector<int> empty = {}) {
    {
      std::lock_guard lock(show());
      show().Clear();
      for (std::size_t i = 0; i < lengths.size(); ++i) {
        auto slide = std::make_unique<engine::TSlide>();
        slide->mTimeLength = lengths[i];
        slide->mAnimationLength = transition;
        if (std::find(empty.begin(), empty.end(), int(i)) == empty.end()) {
          slide->Add(std::make_unique<engine::TLayerBackground>());
        }
        show().Add(std::move(slide));
      }
      show().SetSelectedSlide(0);
    }
    form->ActionsStoryBoard->FirstSlideEmpty = false;
    form->ActionsStoryBoard->UpdateAttachSlides();
  }

  FakeWorld world;
  std::unique_ptr<MainForm> form;
  QToolButton* proportions = nullptr;
};

}  // namespace zt::app::testing
