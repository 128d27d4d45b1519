// Reads any bytes as the statistics document "YStatistics.xml". Nothing may
// crash, hang or leak; a document read gives no more videos than it may
// hold, and a damaged one gives none and says why.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/web/core/statistics_document.h"
#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zt::app::web;
  const std::string& input = zt::fuzz::writeInputFile("statistics", data, size);
  const zt::TDateTime now{2025, 6, 30, 14, 5, 0};
  StatisticsRead read;
  std::string error;
  if (!ReadStatisticsDocument(input, now, read, error)) {
    if (error.empty() || read.hasList || !read.videos.empty()) std::abort();
    return 0;
  }
  if (!error.empty() || read.videos.size() > std::size_t(kMaxStatisticsVideos)) std::abort();
  if (!read.hasList && !read.videos.empty()) std::abort();
  return 0;
}
