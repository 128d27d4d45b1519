#pragma once
// The handle by which layers refer to a picture of a texture manager: `group`
// is the picture's texture-format key and `ID` the index of its path within
// that group. A handle with either field at 0xFFFFFFFF refers to no picture;
// a default handle is such a one.

#include <cstdint>

namespace zt::engine {

inline constexpr std::uint32_t kNoTextureID = 0xFFFFFFFFu;

struct TID {
  std::uint32_t ID = kNoTextureID;
  std::uint32_t group = kNoTextureID;
  friend bool operator==(const TID&, const TID&) = default;
};

inline void InitID(TID& aId) {
  aId.ID = kNoTextureID;
  aId.group = kNoTextureID;
}

inline bool IsValidID(const TID& aId) { return aId.ID != kNoTextureID && aId.group != kNoTextureID; }

}  // namespace zt::engine
