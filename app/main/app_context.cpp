/*
 * Assembles the services that the program reaches through one context object. makeDefault fills
 * the slots with real implementations, then installs the context's message service and window
 * provider and keeps the previous ones for the destructor to put back. A context made with the
 * plain constructor installs nothing, and settings() and Now() fall back to defaults where their
 * slot is empty. Several slots capture the context's raw pointer, so they must not be called after
 * the context is gone.
 */
#include "app/main/app_context.h"

#include <chrono>

#include "app/content/form_clipart_gallery.h"
#include "app/content/style_manager.h"
#include "app/preview/engine_render_threads.h"
#include "app/main/file_dialogs_qt.h"
#include "app/main/main_form.h"
#include "app/project/project_documents.h"
#include "app/main/qt_message_service.h"
#include "app/main/url_opener.h"
#include "foundation/app_log.h"
#include "foundation/date_time.h"
#include "foundation/folder_helpers.h"
#include "foundation/identity.h"
#include "foundation/message_box.h"
#include "foundation/random.h"
#include "foundation/shell_open.h"
#include "platform/audio/device/sdl_capture.h"
#include "platform/audio/device/system_audio.h"
#include "platform/http/http_client.h"
#include "platform/settings/settings.h"
#include "platform/shell/file_association.h"
#include "platform/shell/launch.h"

namespace zt::app {

AppContext::AppContext() = default;

AppContext::~AppContext() {
  // A context that installed nothing must not restore, since its previous pointers are null. This
  // runs before the members are destroyed, so messages_ and windows_ are out of use by the time
  // they are freed.
  if (installed_) {
    setMessageService(previousMessages_);
    setMessageWindowProvider(previousWindows_);
  }
}

std::unique_ptr<AppContext> AppContext::makeDefault(std::vector<std::string> arguments) {
  auto context = std::make_unique<AppContext>();
  context->arguments = std::move(arguments);
  context->openSettings = [] { return std::make_unique<platform::Settings>(); };
  context->renderThreads = makeEngineRenderThreadFactory();
  context->fileDialogs = makeQtFileDialogs();
  context->openUrl = [](const std::string& url) {
    return OpenUrlInBrowser(url, [](const std::string& failed) { ShowNoBrowserNotice(failed); });
  };
  context->openUrlQuietly = [](const std::string& url) { return OpenWithShell(url).status.ok(); };
  context->webHosts = ReadWebHosts();
  context->productSite = WebSiteAddress(context->webHosts);
  context->http = platform::makeCurlHttpClient();
  context->launchProgram = &AppContext::launchWithSpawn;
  context->registerFileType = &platform::registerFileType;
  context->captureDevices = [] { return std::make_unique<audio::SdlCapture>(); };
  context->audio = std::make_shared<audio::SystemAudio>();
  // ChooseClipart answers an empty string when nothing was chosen; it becomes an empty optional
  // here.
  context->chooseClipart = [c = context.get()](QWidget* owner, const std::string& current, int category,
                                               const std::string& okCaption) -> std::optional<std::string> {
    std::string chosen = ChooseClipart(*c, owner, TClipartRequest{current, category, okCaption});
    if (chosen.empty()) return std::nullopt;
    return chosen;
  };
  context->findStyle = [c = context.get()](const std::string& name) {
    // mainForm is read at each call because it is still null when the context is made; until it
    // and its style manager exist, each name counts as unknown.
    return c->mainForm != nullptr && c->mainForm->StyleManager ? c->mainForm->StyleManager->FindStyleByName(name) : -1;
  };
  context->applyLayerStyle = [c = context.get()](engine::TSlide& slide, int layer, int type, const std::string& name) {
    if (c->mainForm != nullptr && c->mainForm->StyleManager)
      c->mainForm->StyleManager->ApplyLayerStyle(slide, layer, type, name);
  };
  context->showStyleDialog = [c = context.get()](QWidget* parent) {
    return c->mainForm != nullptr && c->mainForm->StyleManager ? c->mainForm->StyleManager->ShowEditorStyleDialog(parent)
                                                               : 0;
  };
  installProjectDocuments(*context);
  context->messages_ = makeQtMessageService();
  // Takes the address of mainForm rather than its value, which is still null here.
  context->windows_ = makeQtWindowProvider(&context->mainForm);
  context->previousMessages_ = setMessageService(context->messages_.get());
  context->previousWindows_ = setMessageWindowProvider(context->windows_.get());
  context->installed_ = true;
  return context;
}

bool AppContext::launchWithSpawn(const std::string& program, const std::vector<std::string>& arguments,
                                 const std::string& folder) {
  platform::LaunchRequest request;
  request.program = program;
  request.arguments = arguments;
  request.workingFolder = folder;
  const platform::LaunchResult started = platform::launchProgram(request);
  // The reason for a failed start goes to the log, as the caller gets just false.
  if (!started.status.ok()) AppLog().LogW(started.status.message);
  return started.status.ok();
}

std::unique_ptr<platform::Settings> AppContext::settings() const {
  if (openSettings) return openSettings();
  return std::make_unique<platform::Settings>();
}

int AppContext::showMessageBox(const std::string& text, unsigned flags) const {
  return ShowMessageBox(text, flags);
}

TDateTime AppContext::Now() const {
  if (now) return now();
  return LocalDateTime(std::chrono::system_clock::now());
}

std::string AppContext::DataFolder() {
  // No separator is added after GetAppDataFolder(), so its result has to end with one.
  std::string folder = GetAppDataFolder() + std::string(kCompanyName) + "/" + std::string(kProductName) + "/";
  (void)ForceFolders(folder);
  return folder;
}

bool AppContext::seedRandomOnce() {
  if (seeded_) return false;
  // The flag belongs to this context, and it is set before the source is asked, so a later call
  // returns false without reseeding.
  seeded_ = true;
  std::uint32_t seed = 0;
  if (randomSeedSource) {
    seed = randomSeedSource();
  } else {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    // Folds the high 32 bits into the low ones before the cut to 32 bits: 0x0000000500000007 gives
    // 7 ^ 5 = 2.
    seed = static_cast<std::uint32_t>(ticks ^ (ticks >> 32));
  }
  randomSeed(seed);
  return true;
}

}  // namespace zt::app
