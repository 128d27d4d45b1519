/*
 * Checks the start-up table with logging modules first, then the real library start-up, shutdown
 * and scope guard. Modules start in table order and stop in reverse, and a second start or stop
 * reports false and does nothing. The library tests share process-wide state, so each one has to
 * leave the library shut down for the next.
 */
#include "vrx/startup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "vrx/folder_manager.h"
#include "vrx/settings_file.h"
#include "vrx/view_clipboard.h"

namespace zt::vrx {
namespace {

// A table of three modules that write what they do into a log.
std::vector<VrxStartupStep> loggingSteps(std::vector<std::string>& log, const char* throwingStart = nullptr) {
  // The steps hold the log by reference, so the log must outlive the table that takes them. The
  // module name is copied into each step.
  std::vector<VrxStartupStep> steps;
  for (const char* name : {"a", "b", "c"}) {
    const std::string module = name;
    steps.push_back({name,
                     [&log, module, throwingStart] {
                       // Throws before logging, so a module that failed to start leaves no "start"
                       // entry.
                       if (throwingStart && module == throwingStart) throw std::runtime_error("no " + module);
                       log.push_back("start " + module);
                     },
                     [&log, module] { log.push_back("stop " + module); }});
  }
  return steps;
}

TEST(VrxStartupTable, RunsOnceInOrderAndStopsInReverse) {
  std::vector<std::string> log;
  VrxStartupTable table(loggingSteps(log));
  EXPECT_TRUE(table.start());
  EXPECT_FALSE(table.start()) << "a second start runs nothing";
  EXPECT_TRUE(table.started());
  EXPECT_TRUE(table.stop());
  EXPECT_FALSE(table.stop());
  EXPECT_EQ(log, (std::vector<std::string>{"start a", "start b", "start c", "stop c", "stop b", "stop a"}));
}

TEST(VrxStartupTable, AFailedStartStopsTheModulesAlreadyStarted) {
  std::vector<std::string> log;
  VrxStartupTable table(loggingSteps(log, "c"));
  // The exception reaches the caller after b and a have been stopped. Module c never finished
  // starting, so it gets no stop.
  EXPECT_THROW(table.start(), std::runtime_error);
  EXPECT_FALSE(table.started());
  EXPECT_FALSE(table.stop());
  EXPECT_EQ(log, (std::vector<std::string>{"start a", "start b", "stop b", "stop a"}));
}

TEST(VrxStartup, PreparesTheLibraryOnceAndFreesItAtShutdown) {
  // An object made before the start-up: the counter is reset before the
  // language table is made, so the table is number 1 all the same.
  auto early = createOwned<TVrxObject>();
  const std::string missingProgram = std::string(std::getenv("TMPDIR")) + "/no-such-program";
  ::setenv("ZENTAVO_HOME", missingProgram.c_str(), 1);
  // ZENTAVO_HOME is set just around this call, so the data folder checked further down must have
  // been taken from it during start-up.
  ASSERT_TRUE(startup());
  ::unsetenv("ZENTAVO_HOME");
  TVrxLang* lang = VrxLang();
  ASSERT_NE(lang, nullptr);
  EXPECT_EQ(lang->UniqueName(), "TVrxLang_1");
  EXPECT_TRUE(lang->FileName().empty());
  EXPECT_EQ(lang->Ini()->Sections()->Count(), 0);
  EXPECT_EQ(lang->Owner(), nullptr);

  // A repeated start-up returns false and keeps the same language table, so pointers to it stay
  // good.
  EXPECT_FALSE(startup());
  EXPECT_EQ(VrxLang(), lang) << "nothing is made twice";

  for (const char* name : {"TVrxGraphic2", "TVrxGraphicList", "TVrxPacked", "TVrxFormatPrint", "TVrxGridAngle",
                           "TVrxGradient", "TVrxObjectList2", "TVrxLang", "TVrxObject", "TVrxPage", "TVrxView",
                           "TVrxViewCorner", "TVrxLayerBitmap", "TVrxLayerCurve", "TVrxLayerCollection",
                           "TVrxEffectBleed", "TVrxFillPolygon", "TVrxImageParam"})
    EXPECT_NE(FindVrxClass(name), nullptr) << name;
  // Names that are not registered give null, and so does a known name in the wrong letter case.
  for (const char* name : {"TVrxObject4", "TVrxObject5", "TVrxObject6", "tvrxgraphic2"})
    EXPECT_EQ(FindVrxClass(name), nullptr) << name;

  ASSERT_NE(VrxManagerFolder(), nullptr);
  ASSERT_EQ(VrxManagerFolder()->FolderBase().size(), 1u);
  EXPECT_EQ(VrxManagerFolder()->FolderBase()[0], missingProgram + "/Data/") << "whether it exists or not";
  EXPECT_EQ(VrxClipboardLayerFormat(), "VrxExt - Layer Collection");
  EXPECT_EQ(VrxClipboardPageFormat(), "VrxExt - Page Collection");

  // Shutdown takes down the language table, folder manager, class registry and clipboard format
  // names, so pointers taken earlier, such as lang, must not be used after it.
  ASSERT_TRUE(shutdown());
  EXPECT_EQ(VrxLang(), nullptr);
  EXPECT_EQ(VrxManagerFolder(), nullptr);
  EXPECT_EQ(FindVrxClass("TVrxGraphic2"), nullptr);
  EXPECT_TRUE(VrxClipboardLayerFormat().empty());
  EXPECT_FALSE(shutdown());

  // A later start-up prepares everything again.
  ASSERT_TRUE(startup());
  EXPECT_NE(VrxLang(), nullptr);
  EXPECT_NE(FindVrxClass("TVrxGraphic2"), nullptr);
  // Leaves the library stopped. Otherwise the outer scope in the next test would not be the one
  // that starts it and would not shut it down.
  EXPECT_TRUE(shutdown());
}

TEST(VrxStartup, TheScopeShutsDownOnlyWhatItStarted) {
  {
    VrxLibraryScope outer;
    EXPECT_TRUE(isStartedUp());
    { VrxLibraryScope inner; }
    // Shutting down here would pull the library from under the outer scope, which still needs it.
    EXPECT_TRUE(isStartedUp()) << "the inner scope did not start the library";
  }
  EXPECT_FALSE(isStartedUp());
}

}  // namespace
}  // namespace zt::vrx
