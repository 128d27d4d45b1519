#pragma once
// Test classes on the object levels: a recorder of its notifications with
// one recorded integer and one rectangle property, a page-like class whose
// Visible flag marks a selection, and a list that takes only recorders.

#include <functional>
#include <vector>

#include "vrx/object_levels.h"

namespace zt::vrx::test {

class TRecorder : public TVrxObject6 {
  ZT_VRX_CLASS(TRecorder, TVrxObject6)

  static inline const TFloatRect kDefaultLocation{0, 0, 100, 100};

  std::vector<int> levels;           // UpdateLevel at each Change
  std::function<void()> duringChange;

  int Value() const { return mValue; }
  void SetValue(int Value);
  const TFloatRect& Location() const { return mLocation; }
  void SetLocation(const TFloatRect& Value);

  void ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) override;
  bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;

 protected:
  void Construct() override;
  void Change() override;
  void AssignProperties(const TVrxObject* From, const TVrxObject* Target) override;

  int mValue = 0;
  TFloatRect mLocation;
};

class TSelectable : public TRecorder {
  ZT_VRX_CLASS(TSelectable, TRecorder)
 protected:
  bool VisibleIsSelection() const override { return true; }
};

class TRecorderList : public TVrxObjectList2 {
  ZT_VRX_CLASS(TRecorderList, TVrxObjectList2)

  int changes = 0;
  const VrxClassInfo& ItemClass() const override { return TRecorder::StaticClass(); }

 protected:
  void Change() override { ++changes; }
};

// Registers the classes above once (and TVrxObjectList2 for nesting).
void registerLevelClasses();

}  // namespace zt::vrx::test

namespace zt::vrx::test {

// The root of a test document: a list linked to a history of the test's own.
class TDocumentList : public TVrxObjectList2 {
  ZT_VRX_CLASS(TDocumentList, TVrxObjectList2)
  void Link(TVrxHistory* history) { mHistory = history; }
};

}  // namespace zt::vrx::test
