/*
 * Checks the base object and its list: naming, ownership, weak handles, construction hooks,
 * ordering, copying, lookup and the class registry. Objects are made either by createOwned, whose
 * handle frees them, or by create, which returns a plain pointer that an owning list or an
 * explicit destroy must free. The probe classes write their hooks to a shared log, so tests that
 * compare the log clear it first. Ordering builds a list of single-letter probes, so that an
 * expected order can be written as a short string.
 */
#include "vrx/object.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "test_classes.h"

namespace zt::vrx {
namespace {

using test::hookLog;
using test::TFailingProbe;
using test::TProbe;
using test::TProbeChild;

// Takes the digits after the last underscore, so TProbeChild_12 gives 12. A name with no
// underscore makes rfind return npos, the addition wraps to 0, and stoll then throws on the
// letters.
std::int64_t nameNumber(const TVrxObject& object) {
  const std::string& name = object.UniqueName();
  return std::stoll(name.substr(name.rfind('_') + 1));
}

// Lists the names in list order; an empty slot shows as a marker instead of being dereferenced.
std::vector<std::string> names(const TVrxObjectList& list) {
  std::vector<std::string> out;
  for (const auto& entry : list.Items()) out.push_back(entry ? entry->UniqueName() : "<gone>");
  return out;
}

// One counter serves all classes, so three objects made in a row get consecutive numbers whatever
// their types. Creating anything else between these lines would break the sums.
TEST(VrxObject, NamesCountAcrossClassesAndCarryTheClassName) {
  auto a = createOwned<TProbe>();
  auto b = createOwned<TProbeChild>();
  auto c = createOwned<TVrxObjectList>();
  EXPECT_EQ(nameNumber(*b), nameNumber(*a) + 1);
  EXPECT_EQ(nameNumber(*c), nameNumber(*b) + 1);
  EXPECT_EQ(b->UniqueName(), "TProbeChild_" + std::to_string(nameNumber(*b)));
  EXPECT_EQ(VrxNameCounter(), nameNumber(*c));
  EXPECT_STREQ(c->ClassName(), "TVrxObjectList");
}

TEST(VrxObject, ListOwnerTakesTheObjectInAndDestructionTakesItOut) {
  auto list = createOwned<TVrxObjectList>();
  auto holder = createOwned<TProbe>();
  TProbe* a = create<TProbe>(list.get());
  TProbe* b = create<TProbe>(list.get());
  // The holder is an owner but not a list, so this object gets an Owner and no position: its Index
  // is -1.
  TProbe* loose = create<TProbe>(holder.get());
  EXPECT_EQ(names(*list), (std::vector<std::string>{a->UniqueName(), b->UniqueName()}));
  EXPECT_EQ(b->Index(), 1);
  EXPECT_EQ(loose->Index(), -1);
  EXPECT_EQ(loose->Owner(), holder.get());

  a->destroy();
  EXPECT_EQ(names(*list), (std::vector<std::string>{b->UniqueName()}));
  EXPECT_EQ(b->Index(), 0);

  // The owner's handle reads nothing once the owner is gone.
  holder.reset();
  EXPECT_EQ(loose->Owner(), nullptr);
  // No list owns this object and its owner is already gone, so the test has to free it by hand.
  loose->destroy();
}

TEST(VrxObject, WeakHandlesReadNothingAfterDestruction) {
  TProbe* object = create<TProbe>();
  VrxRef<TProbe> first(object);
  // Made from the first handle, not from the object, and of a base type; it must still be emptied
  // when the object dies.
  VrxRef<TVrxObject> second = first;
  EXPECT_EQ(first.get(), object);
  object->destroy();
  EXPECT_EQ(first.get(), nullptr);
  EXPECT_EQ(second.get(), nullptr);
  EXPECT_FALSE(second);
}

// An object that holds a handle to itself, which goes while the object is
// being freed.
class TSelfHolder : public TVrxObject {
  // The handle is a member of the object it refers to, so it is released in the middle of that
  // object's destruction, when the bookkeeping for handles must still be usable.
  ZT_VRX_CLASS(TSelfHolder, TVrxObject)
  VrxRef<TVrxObject> self;
  std::string payload = std::string(100, 'x');  // freed memory would show

 protected:
  void Construct() override { self = this; }
};

// An object whose library part is not at its start.
struct TAnotherBase {
  virtual ~TAnotherBase() = default;
  long long padding[3] = {1, 2, 3};
};
// TAnotherBase comes first and has data of its own, so the TVrxObject part starts at a nonzero
// offset. A handle or a destroy that took the TVrxObject pointer for the start of the allocation
// would fail here.
class TOffsetProbe : public TAnotherBase, public TVrxObject {
  ZT_VRX_CLASS(TOffsetProbe, TVrxObject)
};

// A handle outlives its object, or goes before it, whatever the object's
// shape and also when the object refers to itself.
TEST(VrxObject, HandlesAndObjectsGoInEitherOrder) {
  enum class Order { kHandleFirst, kObjectFirst };
  for (const Order order : {Order::kHandleFirst, Order::kObjectFirst}) {
    // The braced list creates all three objects before the first pass of the loop, and does so
    // anew for each order, so every object is destroyed exactly once in its own pass.
    for (TVrxObject* object : {static_cast<TVrxObject*>(create<TSelfHolder>()),
                               static_cast<TVrxObject*>(create<TOffsetProbe>()),
                               static_cast<TVrxObject*>(create<TProbe>())}) {
      // A copy, since the name is still used in messages after the object has been destroyed.
      const std::string name = object->UniqueName();
      auto handle = std::make_unique<VrxRef<TVrxObject>>(object);
      VrxRef<TVrxObject> again = *handle;
      ASSERT_EQ(handle->get(), object) << name;
      EXPECT_EQ(again->UniqueName(), name);
      if (order == Order::kHandleFirst) {
        handle.reset();
        again.reset();
        object->destroy();
      } else {
        object->destroy();
        EXPECT_EQ(handle->get(), nullptr) << name;
        // Two handles emptied by the same destruction compare equal.
        EXPECT_EQ(*handle, again) << name;
        handle.reset();
        EXPECT_FALSE(again) << name;
      }
    }
  }
}

// The probe fails during creation, yet the log shows the full sequence Construct, AfterConstruct,
// Destruct, Detach, and the list ends up empty. The rfind calls with position 0 are prefix tests,
// used because the rest of each line holds a generated name.
TEST(VrxObject, FailedConstructionRunsAfterConstructAndDestroysTheObject) {
  auto list = createOwned<TVrxObjectList>();
  hookLog().clear();
  EXPECT_THROW(create<TFailingProbe>(list.get()), std::runtime_error);
  EXPECT_EQ(list->Count(), 0);
  ASSERT_EQ(hookLog().size(), 4u);
  EXPECT_EQ(hookLog()[0].rfind("Construct TFailingProbe_", 0), 0u);
  EXPECT_EQ(hookLog()[1].rfind("AfterConstruct ", 0), 0u);
  EXPECT_EQ(hookLog()[2].rfind("Destruct ", 0), 0u);
  EXPECT_EQ(hookLog()[3].rfind("Detach ", 0), 0u);
}

// Builds a list of probes named by letters; `deleted` marks the letters that
// are soft-deleted.
struct Ordering {
  VrxOwned<TVrxObjectList> list = createOwned<TVrxObjectList>();
  std::vector<TProbe*> probes;
  Ordering(int count, std::string deleted) {
    for (int i = 0; i < count; ++i) {
      TProbe* probe = create<TProbe>(list.get());
      // Position i becomes the letter 'A' + i, which keeps names to capital letters for counts up
      // to 26.
      probe->SetUniqueName(std::string(1, char('A' + i)));
      probe->deleted = deleted.find(char('A' + i)) != std::string::npos;
      probes.push_back(probe);
    }
  }
  std::string order() const {
    std::string out;
    for (const auto& entry : list->Items()) out += entry->UniqueName();
    return out;
  }
};

// Later positions are further to the front. In the case with C deleted, D steps down from A B C D:
// the deleted C does not count as a step, so D passes both C and B and the result is A D B C.
// Where no live entry lies in the direction of the move, the order stays and moves is 0.
TEST(VrxObject, OrderingSkipsDeletedEntries) {
  struct Case {
    int count;
    const char* deleted;
    char moved;
    void (TVrxObject::*step)();
    const char* expected;
    int moves;
  };
  const Case cases[] = {
      {3, "B", 'A', &TVrxObject::ToUp, "BCA", 1},
      {4, "C", 'D', &TVrxObject::ToDown, "ADBC", 1},
      {3, "", 'A', &TVrxObject::ToDown, "ABC", 0},
      {3, "BC", 'A', &TVrxObject::ToUp, "ABC", 0},
      {3, "", 'C', &TVrxObject::ToFront, "ABC", 0},
      {3, "", 'A', &TVrxObject::ToBack, "ABC", 0},
      {3, "", 'A', &TVrxObject::ToFront, "BCA", 1},
      {3, "", 'C', &TVrxObject::ToBack, "CAB", 1},
  };
  for (const Case& c : cases) {
    Ordering o(c.count, c.deleted);
    // Turns the letter back into a position, so 'D' gives 3. The pointer comes from probes, which
    // keeps creation order while the list is rearranged.
    TProbe* moved = o.probes[c.moved - 'A'];
    (moved->*c.step)();
    EXPECT_EQ(o.order(), c.expected) << c.moved << " among " << c.count << ", deleted " << c.deleted;
    EXPECT_EQ(moved->moves, c.moves) << o.order();
  }
}

// As tested here, IsFront is true when a live entry lies above, and IsBack when one lies below. A
// has B above it, so IsFront is true; B has only the deleted C, so it is false. An object outside
// a list gets false from both.
TEST(VrxObject, FrontAndBackLookPastDeletedEntries) {
  Ordering o(3, "C");
  EXPECT_FALSE(o.probes[1]->IsFront());  // only the deleted C above
  EXPECT_TRUE(o.probes[0]->IsFront());
  EXPECT_FALSE(o.probes[2]->IsFront());
  EXPECT_TRUE(o.probes[2]->IsBack());
  EXPECT_FALSE(o.probes[0]->IsBack());
  EXPECT_EQ(o.list->ValidCount(), 2);
  auto loose = createOwned<TProbe>();
  EXPECT_FALSE(loose->IsFront());
  EXPECT_FALSE(loose->IsBack());
}

TEST(VrxObject, ClearFreesFromTheLastEntryOrLeavesThemAlive) {
  Ordering o(3, "");
  // Weak handles show whether the probes survive, which the raw pointers could not tell.
  std::vector<VrxRef<TProbe>> refs(o.probes.begin(), o.probes.end());
  o.list->Clear(false);
  EXPECT_EQ(o.list->Count(), 0);
  for (const auto& ref : refs) EXPECT_TRUE(ref);
  // After Clear(false) no list holds the probes, so they are put back for the second half, where
  // Clear(true) frees them in the order C, B, A.
  for (TProbe* probe : o.probes) o.list->Add(probe);

  hookLog().clear();
  o.list->Clear(true);
  EXPECT_EQ(hookLog(), (std::vector<std::string>{"Destruct C", "Detach C", "Destruct B", "Detach B", "Destruct A",
                                                 "Detach A"}));
  for (const auto& ref : refs) EXPECT_FALSE(ref);
}

TEST(VrxObject, ClearFreesAnEntryOwnedElsewhereWithoutLeavingItBehind) {
  auto home = createOwned<TVrxObjectList>();
  auto other = createOwned<TVrxObjectList>();
  TProbe* guest = create<TProbe>(home.get());
  TProbe* own = create<TProbe>(other.get());
  // The guest now sits in two lists, but home remains its owner. Clearing the other list with true
  // frees it all the same, and both lists must drop it.
  other->Add(guest);
  other->Clear(true);
  EXPECT_EQ(other->Count(), 0);
  EXPECT_EQ(home->Count(), 0);  // the guest left its own list when it was freed
  (void)own;
}

TEST(VrxObject, ListCopyMakesNewObjectsOfTheSameClassesInOrder) {
  auto source = createOwned<TVrxObjectList>();
  TProbe* a = create<TProbe>(source.get());
  // The derived class and its value 7 check that the copy creates each entry from its own class
  // and then copies its fields.
  create<TProbeChild>(source.get())->value = 7;
  create<TVrxObjectList>(source.get());
  a->value = 3;

  auto copy = createOwned<TVrxObjectList>();
  create<TProbe>(copy.get());  // replaced by the copy
  copy->Assign(source.get());
  ASSERT_EQ(copy->Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(&copy->Item(i)->ClassType(), &source->Item(i)->ClassType());
    EXPECT_NE(copy->Item(i)->UniqueName(), source->Item(i)->UniqueName());
    EXPECT_EQ(copy->Item(i)->Owner(), copy.get());
  }
  EXPECT_EQ(static_cast<TProbe*>(copy->Item(0))->value, 3);
  EXPECT_EQ(static_cast<TProbe*>(copy->Item(1))->value, 7);

  // A target of another class limits the copy: the list level copies nothing.
  auto probeTarget = createOwned<TProbe>();
  copy->Assign(source.get(), probeTarget.get());
  EXPECT_EQ(copy->Count(), 3);

  copy->Assign(copy.get());  // onto itself: nothing is lost
  EXPECT_EQ(copy->Count(), 3);
}

TEST(VrxObject, FindIsTakesDescendants) {
  auto list = createOwned<TVrxObjectList>();
  create<TVrxObjectList>(list.get());
  TProbeChild* child = create<TProbeChild>(list.get());
  create<TProbe>(list.get());
  // The nested list at position 0 is no TProbe. The child at position 1 derives from TProbe and
  // comes before the plain probe, so it is the match.
  EXPECT_EQ(list->FindIs<TProbe>(), child);
  EXPECT_EQ(list->FindIs(TProbeChild::StaticClass()), child);
  EXPECT_EQ(list->FindIs<TFailingProbe>(), nullptr);
}

TEST(VrxObject, SortPutsTheFrontmostReferenceFirst) {
  Ordering o(4, "");
  auto refs = createOwned<TVrxObjectList>();
  // Adds the probes as B, D, A, C. Sorting goes by their position in the list that owns them,
  // frontmost first, which gives D, C, B, A.
  for (int i : {1, 3, 0, 2}) refs->Add(o.probes[i]);
  refs->Sort();
  EXPECT_EQ(names(*refs), (std::vector<std::string>{"D", "C", "B", "A"}));
  // Emptied without freeing, because the probes still belong to the list in o.
  refs->Clear(false);
}

TEST(VrxObject, RegistryFindsExactNamesAndRefusesASecondClassOfAName) {
  RegisterVrxClass<TProbe>();
  EXPECT_EQ(FindVrxClass("TProbe"), &TProbe::StaticClass());
  EXPECT_EQ(FindVrxClass("tprobe"), nullptr);
  EXPECT_EQ(FindVrxClass("TProbeX"), nullptr);
  EXPECT_FALSE(RegisterVrxClass<TProbe>());
  // Has the same name but makes a TProbeChild. Registration must refuse it and leave the first
  // entry in place.
  static const VrxClassInfo impostor{"TProbe", &TVrxObject::StaticClass(), TProbeChild::StaticClass().make};
  EXPECT_FALSE(RegisterVrxClass(impostor));
  EXPECT_EQ(FindVrxClass("TProbe"), &TProbe::StaticClass());
}

}  // namespace
}  // namespace zt::vrx
