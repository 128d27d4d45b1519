/*
 * Brings the library up and down through a table of named steps, each with an optional start and
 * stop function. Starting runs the table from the top, and stopping runs it from the bottom, so a
 * step can rely on those above it for its whole life. The table and the two shared objects, the
 * folder manager and the language table, are function-local statics made on first use. The steps
 * create and free those two objects, and the accessors at the end only hand out their pointers.
 */
#include "vrx/startup.h"

#include <memory>

#include "vrx/collections.h"
#include "vrx/crc32_helpers.h"
#include "vrx/effects.h"
#include "vrx/fill.h"
#include "vrx/filter_mask.h"
#include "vrx/folder_manager.h"
#include "vrx/format.h"
#include "vrx/gradient.h"
#include "vrx/graphic.h"
#include "vrx/graphic_geometry.h"
#include "vrx/grid.h"
#include "vrx/image.h"
#include "vrx/layer.h"
#include "vrx/layer_curve.h"
#include "vrx/layer_image.h"
#include "vrx/layer_polygon.h"
#include "vrx/object_levels.h"
#include "vrx/packed.h"
#include "vrx/page.h"
#include "vrx/settings_file.h"
#include "vrx/stroke.h"
#include "vrx/text.h"
#include "vrx/view.h"
#include "vrx/view_clipboard.h"

namespace zt::vrx {

// VrxStartupTable

bool VrxStartupTable::start() {
  if (started_) return false;
  std::size_t ran = 0;
  try {
    for (; ran < steps_.size(); ++ran)
      if (steps_[ran].start) steps_[ran].start();
  } catch (...) {
    // The step that threw is not counted in ran, so its own stop is not run. If the step at index
    // 3 throws, the stops of 2, 1 and 0 run, the table stays not started, and the caller gets the
    // exception.
    stopFirst(ran);
    throw;
  }
  started_ = true;
  return true;
}

bool VrxStartupTable::stop() {
  if (!started_) return false;
  started_ = false;
  stopFirst(steps_.size());
  return true;
}

void VrxStartupTable::stopFirst(std::size_t count) {
  // The index is tested before it is lowered, which keeps the unsigned count from wrapping: a
  // count of 3 visits 2, 1, 0 and a count of 0 visits nothing.
  for (std::size_t i = count; i-- > 0;) {
    if (!steps_[i].stop) continue;
    try {
      steps_[i].stop();
    } catch (...) {
      // A module that cannot free its state must not keep the others from
      // freeing theirs.
    }
  }
}

// The library's table

namespace {

struct Globals {
  std::unique_ptr<TVrxManagerFolder> folders;
  VrxOwned<TVrxLang> lang;
};

Globals& globals() {
  static Globals g;
  return g;
}

VrxStartupTable& libraryTable() {
  static VrxStartupTable table(vrxStartupSteps());
  return table;
}

}  // namespace

// The order is part of the contract: a new step belongs below everything its start uses, and its
// stop runs while those steps are still up.
std::vector<VrxStartupStep> vrxStartupSteps() {
  return {
      {"crc32", [] { BuildCrc32Table(); }, nullptr},
      {"packed container",
       [] {
         RegisterVrxClass<TVrxPacked>();
         RegisterVrxClass<TVrxPackedBlock>();
         RegisterVrxClass<TVrxPackedBlockFile>();
       },
       nullptr},
      {"graphic geometry", [] { registerGraphicGeometryClasses(); }, nullptr},
      {"graphic base", [] { registerGraphicClasses(); }, nullptr},
      {"folder manager", [] { globals().folders = std::make_unique<TVrxManagerFolder>(); },
       [] { globals().folders.reset(); }},
      // Pictures are stored relative to the folder manager's folders.
      {"images",
       [] {
         // Needs the manager made by the step above. On the way down this step sets the pointer
         // back to nullptr before that manager is freed.
         TVrxImage::SetFolders(globals().folders.get());
         RegisterVrxClass<TVrxImageParam>();
         registerImageClasses();
       },
       [] { TVrxImage::SetFolders(nullptr); }},
      {"effects", [] { registerEffectClasses(); }, nullptr},
      {"filters", [] { registerFilterClasses(); }, nullptr},
      {"collections", [] { registerCollectionClasses(); }, nullptr},
      {"gradients", [] { registerGradientClasses(); }, nullptr},
      {"fills", [] { registerFillClasses(); }, nullptr},
      {"page and print formats", [] { registerFormatClasses(); }, nullptr},
      {"strokes", [] { registerStrokeClasses(); }, nullptr},
      {"text", [] { registerTextClasses(); }, nullptr},
      {"grids", [] { registerGridClasses(); }, nullptr},
      {"layers",
       [] {
         registerLayerClasses();
         registerLayerImageClasses();
         registerLayerPolygonClasses();
         registerLayerCurveClasses();
       },
       nullptr},
      {"view",
       [] {
         registerClipboardFormats();
         registerViewClasses();
       },
       [] { unregisterClipboardFormats(); }},
      {"pages", [] { registerPageClasses(); }, nullptr},
      {"object levels",
       [] {
         RegisterVrxClass<TVrxObject2>();
         RegisterVrxClass<TVrxObject3>();
         RegisterVrxClass<TVrxObjectList2>();
       },
       nullptr},
      // The history's notes are no library objects: nothing to register.
      {"history", nullptr, nullptr},
      {"objects",
       [] {
         // The stop of this step clears the class registry as a whole, which is why the steps that
         // only register classes have no stop of their own. The language table, further down, is
         // already gone by then.
         ResetVrxNameCounter();
         RegisterVrxClass<TVrxObject>();
         RegisterVrxClass<TVrxObjectList>();
       },
       [] { ClearVrxClassRegistry(); }},
      {"settings file", [] { registerSettingsClasses(); }, nullptr},
      {"language table", [] { globals().lang.reset(create<TVrxLang>(nullptr)); }, [] { globals().lang.reset(); }},
  };
}

bool startup() { return libraryTable().start(); }
bool shutdown() { return libraryTable().stop(); }
bool isStartedUp() { return libraryTable().started(); }

// Gives nullptr until the folder manager step has run and again after its stop, so callers must
// not keep the pointer past shutdown.
TVrxManagerFolder* VrxManagerFolder() { return globals().folders.get(); }
TVrxLang* VrxLang() { return globals().lang.get(); }

}  // namespace zt::vrx
