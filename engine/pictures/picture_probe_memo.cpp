/*
 * Answers header probes and file checks from tables that belong to the current thread, filling
 * them on a miss. The outermost TPictureProbeMemo owns the tables and installs a pointer to them;
 * the two free functions read that pointer and go straight to the disk when it is null.
 */
#include "engine/pictures/picture_probe_memo.h"

#include <unordered_map>

#include "foundation/text_helpers.h"
#include "platform/imaging/image_reader.h"

namespace zt::engine {

struct TPictureProbeResults {
  std::unordered_map<std::string, imaging::ProbeResult> byFile;
  std::unordered_map<std::string, bool> exists;
};

namespace {

thread_local TPictureProbeResults* installed = nullptr;

}  // namespace

TPictureProbeMemo::TPictureProbeMemo() {
  if (installed != nullptr) return;
  results_ = std::make_unique<TPictureProbeResults>();
  installed = results_.get();
}

// A nested memo has no results_, so its end leaves the outer memo's tables installed. The owner
// clears the pointer before results_ is destroyed, so no lookup can reach freed tables.
TPictureProbeMemo::~TPictureProbeMemo() {
  if (results_ != nullptr) installed = nullptr;
}

imaging::ProbeResult ProbePictureHeader(const std::string& file) {
  TPictureProbeResults* memo = installed;
  if (memo == nullptr) return imaging::probeImage(file);
  if (const auto it = memo->byFile.find(file); it != memo->byFile.end()) return it->second;
  imaging::ProbeResult probe = imaging::probeImage(file);
  memo->byFile.emplace(file, probe);
  return probe;
}

bool RegularFileExists(const std::string& nativePath) {
  TPictureProbeResults* memo = installed;
  if (memo == nullptr) return IsRegularFile(nativePath);
  if (const auto it = memo->exists.find(nativePath); it != memo->exists.end()) return it->second;
  const bool exists = IsRegularFile(nativePath);
  memo->exists.emplace(nativePath, exists);
  return exists;
}

}  // namespace zt::engine
