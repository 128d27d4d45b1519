#pragma once
// Measuring each picture file once over one operation.
//
// While a TPictureProbeMemo lives on a thread, ProbePictureFile on that
// thread reads the header of each file once and gives the same measure for
// it again, and whether a path names a file is asked of the system once:
// opening a show resolves every photo's path and registers the photo with
// both texture managers, and a show often shows one photo on many slides. The memo covers one
// operation only (a document being opened), so a file changed later is
// measured afresh by the next one. Nested memos share the outermost; other
// threads never see a memo.

#include <memory>
#include <string>

namespace zt::imaging {
struct ProbeResult;
}

namespace zt::engine {

struct TPictureProbeResults;

class TPictureProbeMemo {
 public:
  TPictureProbeMemo();
  ~TPictureProbeMemo();
  TPictureProbeMemo(const TPictureProbeMemo&) = delete;
  TPictureProbeMemo& operator=(const TPictureProbeMemo&) = delete;

 private:
  std::unique_ptr<TPictureProbeResults> results_;  // nullptr for a nested memo
};

// The header of the file (a native path) read with imaging::probeImage, or
// taken from the memo of this thread when one is installed.
imaging::ProbeResult ProbePictureHeader(const std::string& file);

// Whether the native path names a regular file (following links), or the
// answer the memo of this thread gave for it before.
bool RegularFileExists(const std::string& nativePath);

}  // namespace zt::engine
