#pragma once
// Measuring each picture file once over one operation.
//
// While a TPictureProbeMemo lives on a thread, ProbePictureFile on that
// thread reads the header of each file once and gives the same measure for
// it again: opening a show registers every photo with both texture managers,
// and a show often shows one photo on many slides. The memo covers one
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

}  // namespace zt::engine
