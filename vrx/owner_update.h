#pragma once
// Painting resources (gradients, effects, filters, their lists) count a
// change of their own as a change of what owns them: the owning object, or
// the list they sit in, is told that its cached pictures must be rebuilt.

#include "vrx/graphic.h"

namespace zt::vrx {

// When Level is above 0: the owner's update level becomes kUpdateRebuild
// when the owner is a TVrxObject2, else when it is a TVrxGraphicList.
inline void vrxOwnerNeedsRebuild(TVrxObject* Owner, int Level) {
  if (Level <= 0 || !Owner) return;
  if (Owner->Is<TVrxObject2>())
    static_cast<TVrxObject2*>(Owner)->SetUpdateLevel(kUpdateRebuild);
  else if (Owner->Is<TVrxGraphicList>())
    static_cast<TVrxGraphicList*>(Owner)->SetUpdateLevel(kUpdateRebuild);
}

}  // namespace zt::vrx
