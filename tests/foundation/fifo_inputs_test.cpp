// Every reader of a file a user can hand over refuses a named pipe at once:
// opening one for reading would otherwise block until someone writes to it,
// which nobody ever does.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "foundation/app_data_manager.h"
#include "foundation/app_log.h"
#include "foundation/project_file.h"
#include "foundation/xml_dialect.h"
#include "platform/settings/settings.h"
#include "platform/shell/user_dirs.h"

namespace zt {
namespace {

namespace fs = std::filesystem;

std::string env(const char* name) { return std::getenv(name); }

std::string makeFifo(const std::string& path) {
  fs::create_directories(fs::path(path).parent_path());
  EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
  return path;
}

TEST(FifoInputs, EveryReaderRefusesANamedPipeWithoutBlocking) {
  const struct {
    const char* what;
    std::function<bool()> refused;  // true when the reader gave up on the pipe
  } cases[] = {
      {"a document",
       [] {
         TProjectFile pf;
         pf.SetFileName(makeFifo(env("TMPDIR") + "/show.zent"));
         try {
           pf.OpenFile(true);
         } catch (const EProjectFileError& e) {
           return std::string(e.what()).find("Not a regular file") != std::string::npos;
         }
         return false;
       }},
      {"an XML file",
       [] {
         TRevazeXML xml;
         return !xml.LoadFromFile(makeFifo(env("TMPDIR") + "/style.xml"));
       }},
      {"the settings file",
       [] {
         const std::string path = makeFifo(platform::settingsFilePath());
         platform::Settings settings(path);
         if (!settings.openKey("\\Software\\Orvane Software\\Zentavo", true)) return false;
         settings.writeString("Language", "ru");
         // An unreadable settings file is never written over.
         return !settings.closeKey().ok() && fs::is_fifo(path);
       }},
      {"a file to embed",
       [] {
         const std::string source = makeFifo(env("TMPDIR") + "/music.mp3");
         TProjectFile pf;
         pf.SetFileName(env("TMPDIR") + "/embed.zent");
         pf.OpenFile(false);
         TElementDocXML* root = pf.AddElementXML("r", nullptr);
         const bool stored = pf.WriteFile(root, "f", source);
         pf.CloseFile();
         return !stored;
       }},
      {"a file in a template folder",
       [] {
         const std::string templates = env("HOME") + "/program/Templates/Slides/";
         makeFifo(templates + "pipe.tmplm");
         std::ofstream(templates + "real.tmplm") << "slide";
         TAppDataManager m("Zentavo");
         m.AddPath("Templates\\Slides\\", templates, false);
         const std::string copies = m.ApplicationDataPath() + "Templates/Slides/";
         return fs::exists(copies + "real.tmplm") && !fs::exists(fs::symlink_status(copies + "pipe.tmplm"));
       }},
      {"the desktop's folder list",
       [] {
         makeFifo(env("XDG_CONFIG_HOME") + "/user-dirs.dirs");
         return platform::readUserDirs().pictures.empty();
       }},
      {"the log file",
       [] {
         const std::string log = makeFifo(env("XDG_DATA_HOME") + "/Orvane Software/Zentavo/Log.txt");
         { TAppLog appLog; }
         return fs::is_fifo(log);
       }},
  };
  for (const auto& c : cases) EXPECT_TRUE(c.refused()) << c.what;
}

}  // namespace
}  // namespace zt
