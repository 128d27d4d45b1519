// Draws the grey-level masks of the gradient-mask transition into
// Resources/Transitions/0.jpg .. 43.jpg below the folder given as the only
// argument (transition_mask_shapes.h).

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/shell/file_replacement.h"
#include "transition_mask_shapes.h"
#include "tree_pictures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <program folder>\n", argv[0]);
    return 2;
  }
  zt::platform::ignoreFileSizeSignal();
  const std::filesystem::path folder = std::filesystem::path(argv[1]) / "Resources" / "Transitions";
  bool ok = true;
  for (int i = 0; i < zt::tools::kTransitionMaskCount; ++i) {
    ok = zt::tools::writeTreePicture(zt::tools::drawTransitionMask(i), folder / (std::to_string(i) + ".jpg"), 92) &&
         ok;
  }
  return ok ? 0 : 1;
}
