#pragma once
// The texture references a picture layer's holders took, slot by slot.
//
// A slide the show holds or draws asks each of its layers for one reference
// per picture (AddRef) and gives it back later (Release). The layer's
// pictures may change in between: the editor replaces a photo or a mask, a
// background gets another description, a frame follows the show's frame
// picture. Each take notes the handles it referenced, and a hand-back
// releases exactly those (oldest take first), so the texture managers'
// counts stay what the holders took whatever the layer shows by then. After
// a change of pictures the layer moves its takes onto the pictures it has
// now (retake), so that its holders keep those referenced.
//
// A copy starts without takes: references belong to the layer that took
// them. A layer freed while it still holds takes hands them back.

#include <array>
#include <cstddef>
#include <vector>

#include "engine/base/gpu_slots.h"
#include "engine/gpu/texture_id.h"

namespace zt::engine {

class TTakenPictures {
 public:
  TTakenPictures() = default;
  TTakenPictures(const TTakenPictures&) {}
  TTakenPictures& operator=(const TTakenPictures&) { return *this; }
  ~TTakenPictures();

  // One reference on each valid handle in the slot's texture manager, noted
  // as one take. Nothing outside the slots.
  void take(int aGpuNum, const std::vector<TID>& ids);
  // Releases what the slot's oldest take referenced; nothing without one.
  void handBack(int aGpuNum);
  // Every take on every slot moves onto ids: the new references are added
  // before the old ones are released, so a picture in both never drops to
  // none on the way.
  void retake(const std::vector<TID>& ids);
  // Takes the slot holds (0 outside the slots).
  std::size_t takes(int aGpuNum) const;

 private:
  // Oldest take first. A vector: an empty one costs no memory, and a layer
  // has few takes at a time.
  std::array<std::vector<std::vector<TID>>, kGpuSlotCount> takes_;
};

}  // namespace zt::engine
