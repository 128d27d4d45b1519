/*
 * Loads the entry points into a local table and publishes the first complete one through an atomic
 * pointer, which GLExtensions reads without a lock.
 */
#include "engine/gpu/gl_extensions.h"

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>

#include "foundation/app_log.h"

namespace zt::engine {

namespace {

std::mutex gPublishLock;
gl::GlEntryPoints gTable;
std::atomic<const gl::GlEntryPoints*> gPublished{nullptr};

}  // namespace

bool LoadGLExtensions(const gl::ContextProvider& provider) {
  gl::GlEntryPoints table;
  const std::vector<std::string> missing = table.load(provider);
  if (!missing.empty()) {
    std::string names;
    for (const std::string& name : missing) {
      if (!names.empty()) names += ", ";
      names += name;
    }
    const gl::GlInfo info = gl::readGlInfo(provider);
    AppLog().LogE(std::runtime_error("OpenGL entry points missing: " + names + " (" + info.description() + ")"));
    return false;
  }
  std::lock_guard lock(gPublishLock);
  // Tested under the lock so that two loading threads cannot both write gTable. Once the pointer
  // is out, readers use the table unlocked, so it must be filled before the release store.
  if (gPublished.load(std::memory_order_acquire) == nullptr) {
    gTable = table;
    gPublished.store(&gTable, std::memory_order_release);
  }
  return true;
}

const gl::GlEntryPoints* GLExtensions() { return gPublished.load(std::memory_order_acquire); }

}  // namespace zt::engine
