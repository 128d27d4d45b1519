#pragma once
// The start-up of the 2D library: each module prepares its process-wide state
// once, in a fixed order, before the program makes its main window, and frees
// it at shutdown in the reverse order. The program calls startup() first
// thing in main and shutdown() last (VrxLibraryScope does both); tests that
// need the whole library call them too.
//
// What the steps make: the CRC-32 table, the class registry (classes found by
// their element names), the unique-name counter reset to 0, the folder
// manager with the base folder "Data/" beside the executable, the two
// clipboard formats of the view, and the language table (made without owner
// and file, the first object of the library).

#include <cstddef>
#include <functional>
#include <vector>

namespace zt::vrx {

class TVrxLang;
class TVrxManagerFolder;

// One module's part: what it prepares and what it frees (either may be
// empty).
struct VrxStartupStep {
  const char* module;
  std::function<void()> start;
  std::function<void()> stop;
};

// Runs a table of steps once: start() runs every step's start in table
// order; stop() runs the stop of every step that started, in reverse order.
// When a start throws, the steps already started are stopped again (in
// reverse) and the failure goes on to the caller.
class VrxStartupTable {
 public:
  explicit VrxStartupTable(std::vector<VrxStartupStep> Steps) : steps_(std::move(Steps)) {}
  // False (and nothing run) when the table has already started.
  bool start();
  // False (and nothing run) when it has not started.
  bool stop();
  bool started() const { return started_; }
  const std::vector<VrxStartupStep>& steps() const { return steps_; }

 private:
  void stopFirst(std::size_t count);

  std::vector<VrxStartupStep> steps_;
  bool started_ = false;
};

// The library's own table, in its order of modules.
std::vector<VrxStartupStep> vrxStartupSteps();

// Runs the library's table; false when it already ran (and was not shut down
// since).
bool startup();
// Frees what startup() made, in reverse order; false when it had not run.
bool shutdown();
bool isStartedUp();

// The process-wide folder manager and language table: nullptr outside
// startup() ... shutdown().
TVrxManagerFolder* VrxManagerFolder();
TVrxLang* VrxLang();

// startup() for the life of the object, shutdown() when it goes (only when
// this object started the library).
class VrxLibraryScope {
 public:
  VrxLibraryScope() : owns_(startup()) {}
  ~VrxLibraryScope() {
    if (owns_) shutdown();
  }
  VrxLibraryScope(const VrxLibraryScope&) = delete;
  VrxLibraryScope& operator=(const VrxLibraryScope&) = delete;

 private:
  bool owns_;
};

}  // namespace zt::vrx
