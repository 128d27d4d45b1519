#include "vrx/collections.h"

#include <cmath>
#include <vector>

#include "vrx/effects.h"
#include "vrx/owner_update.h"

namespace zt::vrx {

namespace {

// No registered class descends from this one: a list whose item class is
// not registered yet loads nothing.
const VrxClassInfo& noClass() {
  static const VrxClassInfo info{"", nullptr, nullptr};
  return info;
}

const VrxClassInfo& registeredOrNone(const char* name) {
  const VrxClassInfo* cls = FindVrxClass(name);
  return cls ? *cls : noClass();
}

// Handles to the entries, so that an entry freed meanwhile is skipped.
std::vector<VrxRef<TVrxObject>> snapshot(const TVrxObjectList& list) { return list.Items(); }

}  // namespace

const VrxClassInfo& TVrxPageCollection::ItemClass() const { return registeredOrNone("TVrxPage"); }

const VrxClassInfo& TVrxLayerCollection::ItemClass() const { return registeredOrNone("TVrxLayer"); }

// TVrxEffectCollection

TFloatRect TVrxEffectCollection::CalcBorder(TVrxObject* Target) {
  TFloatRect border{0, 0, 0, 0};
  try {
    for (const auto& ref : snapshot(*this)) {
      TVrxObject* entry = ref.get();
      if (!entry || !entry->Is<TVrxEffect>()) continue;
      auto* effect = static_cast<TVrxEffect*>(entry);
      if (effect->Enable() && !effect->Persent()) border = effect->CalcBorder(Target, border);
    }
  } catch (...) {
  }
  border.left = std::fabs(border.left);
  border.top = std::fabs(border.top);
  return border;
}

void TVrxEffectCollection::Apply(TVrxObject* Target, raster::Bitmap32& Buffer, TFloatRect Rect) {
  try {
    TFloatRect rect = Rect;
    int applied = 0;
    for (const auto& ref : snapshot(*this)) {
      TVrxObject* entry = ref.get();
      if (!entry || !entry->Is<TVrxEffect>()) continue;
      auto* effect = static_cast<TVrxEffect*>(entry);
      if (!effect->Enable()) continue;
      // A bleed stretches out what the effects before it painted; alone it
      // has nothing to do.
      if (!(effect->Is<TVrxEffectBleed>() && applied == 0)) {
        try {
          effect->Apply(Target, Buffer, rect);
        } catch (...) {
          // One failing effect does not stop the others.
        }
      }
      ++applied;
    }
  } catch (...) {
  }
}

void TVrxEffectCollection::AfterChange() {
  vrxOwnerNeedsRebuild(Owner(), UpdateLevel());
  TVrxGraphicList::AfterChange();
}

// TVrxFilterCollection

void TVrxFilterCollection::Apply(raster::Bitmap32& Buffer, TFloatRect Rect, TVrxFilterType Types) {
  try {
    for (const auto& ref : snapshot(*this)) {
      TVrxObject* entry = ref.get();
      if (!entry || !entry->Is<TVrxFilter>()) continue;
      auto* filter = static_cast<TVrxFilter*>(entry);
      if (filter->Enable() && filter->Types() == Types) {
        try {
          filter->Apply(Buffer, Rect);
        } catch (...) {
          // One failing filter does not stop the others.
        }
      }
    }
  } catch (...) {
  }
}

void TVrxFilterCollection::AfterChange() {
  vrxOwnerNeedsRebuild(Owner(), UpdateLevel());
  TVrxGraphicList::AfterChange();
}

void registerCollectionClasses() {
  RegisterVrxClass<TVrxPageCollection>();
  RegisterVrxClass<TVrxLayerCollection>();
  RegisterVrxClass<TVrxEffectCollection>();
  RegisterVrxClass<TVrxFilterCollection>();
}

}  // namespace zt::vrx
