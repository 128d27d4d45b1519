/*
 * Compares only the leading characters, so an empty string counts as a file path.
 */
#include "engine/pictures/generated_picture_hook.h"

namespace zt::engine {

bool IsGeneratedPictureString(std::string_view aPath) {
  return aPath.starts_with(kBackgroundDataPrefix) || aPath.starts_with(kTextDataPrefix);
}

}  // namespace zt::engine
