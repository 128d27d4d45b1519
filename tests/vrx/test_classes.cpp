/*
 * The probes write each lifecycle hook into one shared log, so tests can check the order in which
 * hooks run across objects.
 */
#include "test_classes.h"

#include <stdexcept>

namespace zt::vrx::test {

// One static list for the whole program: entries stay from test to test until a caller clears
// them.
std::vector<std::string>& hookLog() {
  static std::vector<std::string> log;
  return log;
}

void TProbe::Construct() {
  TVrxObject::Construct();
  hookLog().push_back("Construct " + UniqueName());
}

void TProbe::AfterConstruct() {
  TVrxObject::AfterConstruct();
  hookLog().push_back("AfterConstruct " + UniqueName());
}

void TProbe::Destruct() {
  hookLog().push_back("Destruct " + UniqueName());
  TVrxObject::Destruct();
}

void TProbe::DetachFromOwner() {
  hookLog().push_back("Detach " + UniqueName());
  TVrxObject::DetachFromOwner();
}

void TProbe::AssignProperties(const TVrxObject* From, const TVrxObject* Target) {
  TVrxObject::AssignProperties(From, Target);
  // The cast relies on CopiesLevel having accepted From for this class level.
  if (CopiesLevel(StaticClass(), From, Target)) value = static_cast<const TProbe*>(From)->value;
}

void TFailingProbe::Construct() {
  // Runs first, so the log holds the Construct entry before the exception leaves.
  TProbe::Construct();
  throw std::runtime_error("construct failed");
}

}  // namespace zt::vrx::test
