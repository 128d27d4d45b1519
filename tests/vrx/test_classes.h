#pragma once
// Small classes of the tests: a plain object that can be marked deleted and
// counts its hooks, and a descendant of it.

#include <string>
#include <vector>

#include "vrx/object.h"

namespace zt::vrx::test {

// Hooks that ran, in order, across all probes.
std::vector<std::string>& hookLog();

class TProbe : public TVrxObject {
  ZT_VRX_CLASS(TProbe, TVrxObject)

  bool GetDelete() const override { return deleted; }
  bool deleted = false;
  int moves = 0;
  bool failConstruct = false;  // set before the creation steps by a factory
  int value = 0;

 protected:
  void Construct() override;
  void AfterConstruct() override;
  void Destruct() override;
  void DetachFromOwner() override;
  void ChangeDelete(bool NewValue, bool) override { deleted = NewValue; }
  void MoveToIndex(int NewIndex, int OldIndex) override {
    ++moves;
    TVrxObject::MoveToIndex(NewIndex, OldIndex);
  }
  void AssignProperties(const TVrxObject* From, const TVrxObject* Target) override;
};

class TProbeChild : public TProbe {
  ZT_VRX_CLASS(TProbeChild, TProbe)
};

// Throws from Construct.
class TFailingProbe : public TProbe {
  ZT_VRX_CLASS(TFailingProbe, TProbe)
 protected:
  void Construct() override;
};

}  // namespace zt::vrx::test
