// The slide editor beside the main preview with the program's own texture
// managers, loader and render threads on EGL pbuffers: once the editor is
// closed, by "Отмена" or by saving the slide unchanged, the main preview
// draws its slide again with the pictures it had, none of them decoded
// again.

#include <QCoreApplication>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "editor_layers_fixture.h"
#include "main_form_with_slides.h"
#include "pbuffer_render_threads.h"
#include "support/eventually.h"
#include "support/offscreen_application.h"

namespace zt::app {
namespace {

// Events are processed before each try, because the condition may depend on work queued for this
// thread. The answer is false if the condition does not come true in the time eventually() allows.
bool pumpUntil(const std::function<bool()>& condition) {
  return zt::testing::eventually([&] {
    QCoreApplication::processEvents();
    return condition();
  });
}

TEST(EditorClosingGl, TheMainPreviewDrawsItsSlideAgainWithoutDecodingItsPicturesAgain) {
  zt::testing::offscreenApplication();
  ProgramFolder folder;
  FakeWorld world;
  world.context.renderThreads = std::make_unique<testing::PbufferRenderThreads>();
  world.context.clockTicks = nullptr;
  bool save = false;
  bool editorDrew = false;
  // This stands in for the modal run of the editor. It captures the flags by reference, so one
  // function serves both rounds of the loop below.
  world.context.runSlideEditor = [&](MainForm& owner, bool) {
    TFormEditor editor(owner, world.context);
    editor.show();
    // The editor must have loaded its pictures before it is closed; otherwise the test would not
    // show what closing does to them. The thread is checked first, as it may not exist yet.
    editorDrew = pumpUntil([&] { return editor.RenderThread && editor.RenderThread->allPicturesLoaded(); });
    (save ? editor.ButtonSave : editor.ButtonCancel)->click();
    return int(editor.result());
  };

  MainForm form(world.context);
  ASSERT_TRUE(testing::startWithSlides(form, [&](engine::TSlideContainer& show) {
    auto slide = std::make_unique<engine::TSlide>();
    slide->mTimeLength = 4;
    bool added = engine::AddBackgroundLayer(slide.get(), nullptr, &show);
    for (int i = 0; i < 3; ++i) {
      const std::string photo = folder.picture("Textures", "photo" + std::to_string(i) + ".png", i == 1 ? kGreen : kRed);
      // The call stands before "&& added", so each photo is added even after an earlier one
      // failed.
      added = engine::AddPhotoLayer(slide.get(), photo, nullptr, 0.4, engine::fpmFit) != nullptr && added;
    }
    show.Add(std::move(slide));
    return added;
  }));
  form.ActionsOpenGL->StartRender(false);
  IRenderThread* preview = form.ActionsOpenGL->RenderThread.get();
  ASSERT_NE(preview, nullptr) << "the main preview has no render thread";
  ASSERT_TRUE(pumpUntil([&] { return preview->renderOneFrameAndWait(); })) << "the main preview drew its slide";
  const engine::TTextureContainerGroup& textures = *engine::TEXTURES[0];
  ASSERT_GE(textures.picturesMade(), 3u) << "the three photos";

  for (const bool saved : {false, true}) {
    SCOPED_TRACE(saved ? "saved unchanged" : "cancelled");
    save = saved;
    editorDrew = false;
    // The count is taken anew in each round, so the second is measured from the state the first
    // left behind.
    const std::uint64_t made = textures.picturesMade();
    form.PanelPlayerDblClick(false);
    EXPECT_TRUE(editorDrew) << "the editor drew the slide";
    // A frame has to be drawn before the counts are compared, since a dropped picture would be
    // decoded again for it.
    ASSERT_TRUE(pumpUntil([&] { return preview->renderOneFrameAndWait(); }));
    EXPECT_EQ(textures.picturesMade(), made) << "no picture of the slide was decoded again";
  }
}

}  // namespace
}  // namespace zt::app
