#pragma once
// The one object the program's windows and controllers reach everything
// outside themselves through: the settings store, message boxes, the URL
// opener and program launcher, the file dialogs, the render-thread factory,
// the playback clock's tick source, the random generator's seed, the project reader and
// writer, and the command line. It is made before the main window, which
// keeps a reference; tests fill it with fakes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main/file_dialogs.h"
#include "app/preview/preview_render_thread.h"

namespace zt {
class MessageService;
class MessageWindowProvider;
namespace platform {
class Settings;
}
namespace engine {
class TSlideContainer;
class TTickSource;
}  // namespace engine
}  // namespace zt

namespace zt::app {

class MainForm;
struct ProjectDocumentState;

class AppContext {
 public:
  // Every service set to the program's own.
  static std::unique_ptr<AppContext> makeDefault(std::vector<std::string> arguments);
  // No services: each is left empty for the caller (a test) to fill; message
  // boxes go to whatever service is installed.
  AppContext();
  ~AppContext();
  AppContext(const AppContext&) = delete;
  AppContext& operator=(const AppContext&) = delete;

  // ---- services
  std::function<std::unique_ptr<platform::Settings>()> openSettings;
  std::unique_ptr<RenderThreadFactory> renderThreads;
  // Open and save dialogs.
  std::unique_ptr<FileDialogs> fileDialogs;
  // Opens a web address in the user's browser; false when that failed.
  std::function<bool(const std::string& url)> openUrl;
  // Reads a project into the show; false with a reason.
  std::function<bool(engine::TSlideContainer& show, const std::string& path, std::string& error)> readProject;
  // Writes the show as a project over path (atomically); false with a reason.
  std::function<bool(engine::TSlideContainer& show, const std::string& path, std::string& error)> writeProject;
  // The tracks, settings and kept tracks of the open project, shared by the
  // program's project reader and writer (null with other ones).
  std::shared_ptr<ProjectDocumentState> projectDocuments;
  // The ticks of the preview's playback clock (the steady clock when null).
  std::shared_ptr<const engine::TTickSource> clockTicks;
  // Where the seed of the process-wide random generator comes from (the
  // wall clock when empty).
  std::function<std::uint32_t()> randomSeedSource;
  // The product's web site, without a final "/".
  std::string productSite = "https://zentavo.example";
  // The command line without the program's name.
  std::vector<std::string> arguments;
  // Play the show at once after the command line's project was opened.
  bool playAfterOpen = false;
  // Told "<name> created" and "<name> freed" as controllers come and go.
  std::function<void(const std::string&)> onLifeEvent;

  // ---- helpers over the services
  // A settings object (an unopened one on the default file when no factory).
  std::unique_ptr<platform::Settings> settings() const;
  // The classic message box (foundation/message_box.h) over the installed
  // service, captioned by the active window's rule.
  int showMessageBox(const std::string& text, unsigned flags) const;
  // Seeds the process-wide generator the first time only; true when it did.
  bool seedRandomOnce();
  void lifeEvent(const std::string& what) const {
    if (onLifeEvent) onLifeEvent(what);
  }

  MainForm* mainForm = nullptr;

 private:
  bool seeded_ = false;
  std::unique_ptr<MessageService> messages_;
  std::unique_ptr<MessageWindowProvider> windows_;
  MessageService* previousMessages_ = nullptr;
  MessageWindowProvider* previousWindows_ = nullptr;
  bool installed_ = false;
};

}  // namespace zt::app
