#pragma once
// The one object the program's windows and controllers reach everything
// outside themselves through: the settings store, message boxes, the URL
// opener, the program launcher, the file type's registration, the file
// dialogs, the render-thread factory, the playback clock's tick source, the
// random generator's seed, the project reader and writer, the wall clock,
// the HTTP client with the web hosts it may reach, the command line, and the
// sound capture devices. It is made before the main window, which keeps a
// reference; tests fill it with fakes.

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main/file_dialogs.h"
#include "app/preview/preview_render_thread.h"
#include "foundation/identity.h"
#include "foundation/project_file.h"

namespace zt {
namespace audio {
class AudioBackend;
class CaptureBackend;
class OneShotTimers;
}  // namespace audio
namespace ui {
class TickClock;
class TimerFactory;
}  // namespace ui
struct TDateTime;
class MessageService;
class MessageWindowProvider;
namespace platform {
class HttpClient;
class Settings;
struct FileTypeRegistration;
struct Status;
}  // namespace platform
namespace raster {
class Bitmap32;
}  // namespace raster
namespace engine {
class TSlide;
class TSlideContainer;
class TTickSource;
struct TLoadProgress;
}  // namespace engine
}  // namespace zt

namespace zt::app {

class MainForm;
struct ProjectParts;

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
  // Opens a web address in the user's browser; false when that failed. The
  // program's own tells the user when no browser opened it (url_opener.h).
  std::function<bool(const std::string& url)> openUrl;
  // The same without telling, for a page nobody asked for (the welcome page
  // of the first run); empty: openUrl.
  std::function<bool(const std::string& url)> openUrlQuietly;
  // Starts a program with its arguments (each one argument, no shell) in a
  // working folder, without waiting for it; false when it could not start.
  std::function<bool(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& folder)>
      launchProgram;
  // Registers the project file type for the user (platform/shell's
  // desktop files); a failure says which file could not be written.
  std::function<platform::Status(const platform::FileTypeRegistration& registration)> registerFileType;
  // Reads a project into the show and the parts the project controller
  // owns, reporting to the progress (null: none); false with a reason.
  std::function<bool(engine::TSlideContainer& show, const std::string& path, const ProjectParts& parts,
                     engine::TLoadProgress* progress, std::string& error)>
      readProject;
  // Writes the show and those parts as a project over path (atomically);
  // false with a reason.
  std::function<bool(engine::TSlideContainer& show, const std::string& path, const ProjectParts& parts,
                     std::string& error)>
      writeProject;
  // The sound capture devices recordings are made from (the microphone);
  // each call gives a backend of its own.
  std::function<std::unique_ptr<audio::CaptureBackend>()> captureDevices;
  // The sound output and decoders the players play through (the sound
  // device and FFmpeg in the program, a null output in tests). Null: every
  // player stays silent, as where no sound device exists.
  std::shared_ptr<audio::AudioBackend> audio;
  // The UI thread's timers and tick clock the players run on (Qt's timers
  // and the steady clock when null).
  std::shared_ptr<ui::TimerFactory> uiTimers;
  std::shared_ptr<const ui::TickClock> tickClock;
  // Where the show's playlists wait out the silences before their tracks
  // (each playlist's own thread when null).
  std::shared_ptr<audio::OneShotTimers> delayedStarts;
  // The ticks of the preview's playback clock (the steady clock when null).
  std::shared_ptr<const engine::TTickSource> clockTicks;
  // Where the seed of the process-wide random generator comes from (the
  // wall clock when empty).
  std::function<std::uint32_t()> randomSeedSource;
  // The wall clock in local time (the system clock when empty): the dates
  // the program keeps in its settings, such as its review schedule and the
  // day of the last update check.
  std::function<TDateTime()> now;
  // Downloads from the web (shared with the workers that run them).
  std::shared_ptr<platform::HttpClient> http;
  // The hosts of the product's web site, the feedback forms and the video
  // service.
  WebHosts webHosts;
  // The product's web site, without a final "/".
  std::string productSite = "https://zentavo.example";
  // The command line without the program's name.
  std::vector<std::string> arguments;
  // Shows the slide editor modally on the show's selected slide, owned by
  // the main window (with AudioPage on its sounds page), and gives its modal
  // result; the window is freed when it returns. Empty: there is no editor.
  std::function<int(MainForm& owner, bool AudioPage)> runSlideEditor;
  // The slide editor in template mode on the show's selected slide (a
  // template's or an effect's slide appended for it), owned by the main
  // window; its modal result. Empty: there is no editor.
  struct TemplateEditing {
    std::string templateName;  // the file being edited; empty for a new template
    bool onlyPreview = false;  // played only, with its button adding to the show
    std::string addCaption;    // that button's caption (empty: its own)
    bool addEnabled = true;
  };
  std::function<int(MainForm& owner, const TemplateEditing& editing)> runTemplateEditor;
  // The clip-art gallery over the program's clip-art: the picture chosen,
  // with `current` pre-selected, the category list at `category` and the OK
  // button captioned `okCaption` (empty: its own caption); none when
  // nothing was chosen.
  std::function<std::optional<std::string>(QWidget* parent, const std::string& current, int category,
                                           const std::string& okCaption)>
      chooseClipart = [](QWidget*, const std::string&, int, const std::string&) {
        return std::optional<std::string>();
      };
  // The style library (the main window's style manager in the program):
  // the index of a known style, -1 for an unknown name.
  std::function<int(const std::string& styleName)> findStyle = [](const std::string&) { return -1; };
  // Applies a known style's part for a style type (0 title, 1 subtitle,
  // 2 text) to the slide's layer at layerIndex.
  std::function<void(engine::TSlide& slide, int layerIndex, int styleType, const std::string& styleName)>
      applyLayerStyle;
  // The style picker opened from the slide editor on the show's current
  // slide; 1 when a style was chosen and applied.
  std::function<int(QWidget* parent)> showStyleDialog = [](QWidget*) { return 2; };
  // Keeps a slide as a slide template with its 800 x 800 picture: a typed
  // name in the user's templates, or over the template file the name is
  // (the templates controller's SaveAsTemplate). False with a reason; empty
  // where templates cannot be written.
  std::function<bool(engine::TSlide& slide, const std::string& name, const raster::Bitmap32& preview,
                     std::string& reason)>
      saveSlideTemplate;
  // Whether the user's slide templates hold one of that name (the templates
  // controller's IsFoundTemplate); false where there are no templates.
  std::function<bool(const std::string& name)> slideTemplateExists;
  // Told "<name> created" and "<name> freed" as controllers come and go.
  std::function<void(const std::string&)> onLifeEvent;
  // Told "<controller>.<operation>(<arguments>)" by the operations of the
  // controllers whose own work is still to come, so that tests see which of
  // them a menu item, button or shortcut reached. Nothing when empty.
  std::function<void(const std::string&)> onCall;
  // Ends the process at once with the status, running no destructor: the
  // end of a session while a window or a task waits for an answer (the
  // main window's Terminate). Tests put a recorder here.
  std::function<void(int status)> endProcess = [](int status) { std::_Exit(status); };

  // The program's own launcher (posix_spawn; the child is reaped).
  static bool launchWithSpawn(const std::string& program, const std::vector<std::string>& arguments,
                              const std::string& folder);

  // ---- helpers over the services
  // A settings object (an unopened one on the default file when no factory).
  std::unique_ptr<platform::Settings> settings() const;
  // The wall clock's time now.
  TDateTime Now() const;
  // The per-user data folder, with a final "/" (made when missing).
  static std::string DataFolder();
  // The classic message box (foundation/message_box.h) over the installed
  // service, captioned by the active window's rule.
  int showMessageBox(const std::string& text, unsigned flags) const;
  // Seeds the process-wide generator the first time only; true when it did.
  bool seedRandomOnce();
  void lifeEvent(const std::string& what) const {
    if (onLifeEvent) onLifeEvent(what);
  }
  void call(const std::string& what) const {
    if (onCall) onCall(what);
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
