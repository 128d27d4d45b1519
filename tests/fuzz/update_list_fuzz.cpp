// Decodes any bytes as the update list of the web site and judges it
// against the program's version. Nothing may crash, and what it tells must
// hold together: a list without the byte-order mark is none, and a newer
// version brings at most five notes, all lines of the list.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/web/core/update_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const auto lines = zt::app::web::DecodeUpdateList(body);
  const bool marked = size >= 2 && data[0] == 0xFF && data[1] == 0xFE;
  if (lines.has_value() != marked) std::abort();
  if (!lines) return 0;
  // Each code unit gives at most 3 bytes of UTF-8.
  std::size_t total = 0;
  for (const auto& line : *lines) total += line.size();
  if (total > (size - 2) / 2 * 3) std::abort();
  const zt::app::web::UpdateVerdict v = zt::app::web::JudgeUpdateList(*lines, "1.25");
  using zt::app::web::UpdateOutcome;
  if (v.outcome == UpdateOutcome::CheckFailed) std::abort();
  if (v.outcome == UpdateOutcome::NewerVersion) {
    if (lines->size() < 3 || v.version != (*lines)[0] || v.notes.size() > 5) std::abort();
    if (!std::equal(v.notes.begin(), v.notes.end(), lines->begin() + 2)) std::abort();
  } else if (!v.notes.empty() || !v.version.empty()) {
    std::abort();
  }
  return 0;
}
