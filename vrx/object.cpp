/*
 * Runs the life of objects, from creation under an owner to destruction, and keeps ordered lists
 * of them. CreateObject makes the object, attaches it to its owner's list and only then calls
 * Construct; destroy goes the other way and frees it. A small lifetime block in front of each
 * object lets handles read null once the object is gone, and the lists hold such handles. Copying
 * goes through Assign, and a list rebuilds its entries from their class information. The class
 * registry and the name counter are shared by the whole program.
 */
#include "vrx/object.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstddef>
#include <exception>
#include <new>
#include <unordered_map>

namespace zt::vrx {

namespace {

std::int64_t& nameCounter() {
  static std::int64_t counter = 0;
  return counter;
}

// Registered classes by name; the names are the classes' own static texts.
std::unordered_map<std::string_view, const VrxClassInfo*>& registry() {
  // A function-local static is built on first use, so classes can be registered while other files'
  // statics are still being initialised.
  static std::unordered_map<std::string_view, const VrxClassInfo*> classes;
  return classes;
}

}  // namespace

const VrxClassInfo& TVrxObject::StaticClass() {
  static const VrxClassInfo info{"TVrxObject", nullptr, []() { return new TVrxObject(); }};
  return info;
}

namespace {

// The block sits in front of the object, in room that keeps the object's
// alignment.
constexpr std::size_t kLifetimeRoom = alignof(std::max_align_t);
// A larger block would run into the object that starts right after this room.
static_assert(sizeof(detail::VrxLifetime) <= kLifetimeRoom);

detail::VrxLifetime* lifetimeOf(void* memory) {
  return reinterpret_cast<detail::VrxLifetime*>(static_cast<char*>(memory) - kLifetimeRoom);
}

}  // namespace

void detail::freeLifetime(VrxLifetime* block) {
  // The block was built by placement new, so its destructor is called by hand. Its address is the
  // start of the whole allocation, so the delete also returns the object's memory.
  block->~VrxLifetime();
  ::operator delete(block);
}

void* TVrxObject::operator new(std::size_t size) {
  // With a room of 16, an object of 40 bytes takes 56: the block lies at offset 0 and the object
  // at 16. lifetimeOf steps back by the same amount.
  void* memory = ::operator new(size + kLifetimeRoom);
  new (memory) detail::VrxLifetime;
  return static_cast<char*>(memory) + kLifetimeRoom;
}

void TVrxObject::operator delete(void* memory) {
  if (!memory) return;
  detail::VrxLifetime* block = lifetimeOf(memory);
  block->held = false;
  // While handles remain, the whole allocation stays, so that they can still read the block; it
  // goes when freeLifetime is called.
  if (block->handles == 0) detail::freeLifetime(block);
}

TVrxObject::~TVrxObject() {
  // Runs after the derived destructors, so handles stop finding the object only here. A null
  // lifetime_ means that no one asked for the block.
  if (lifetime_) lifetime_->object = nullptr;
}

detail::VrxLifetime* TVrxObject::lifetimeBlock() {
  if (!lifetime_) {
    // The block of the whole object, which this part may be inside of.
    lifetime_ = lifetimeOf(dynamic_cast<void*>(this));
    lifetime_->object = this;
  }
  return lifetime_;
}

TVrxObject* TVrxObject::CreateObject(const VrxClassInfo& cls, TVrxObject* Owner) {
  TVrxObject* object = cls.make();
  // Kept out of the C++ constructor, where virtual calls would not reach the overrides of derived
  // classes.
  object->runCreation(Owner);
  return object;
}

void TVrxObject::runCreation(TVrxObject* owner) {
  mNameNumber = ++nameCounter();
  mOwner = owner;
  try {
    // Attached before Construct, so the object already has its place in the owner's list while it
    // builds itself.
    AttachToOwner();
    try {
      Construct();
    } catch (...) {
      // AfterConstruct runs on failure too, so whatever it closes is closed either way.
      AfterConstruct();
      throw;
    }
    AfterConstruct();
  } catch (...) {
    try {
      // Destruct can meet a half-built object here, so overrides must cope with members that were
      // never created.
      destroy();
    } catch (...) {
      // The construction failure is the one the caller hears of.
    }
    throw;
  }
}

void TVrxObject::makeUniqueName() const {
  const std::string_view className = ClassName();
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, mNameNumber);
  // Number 12 of class TVrxObject gives "TVrxObject_12", 10 + 1 + 2 characters. A signed 64-bit
  // number needs at most 20, so the buffer is large enough.
  mUniqueName.reserve(className.size() + 1 + static_cast<std::size_t>(written.ptr - digits));
  mUniqueName.assign(className).append(1, '_').append(digits, written.ptr);
  mNameNumber = 0;
}

void TVrxObject::destroy() {
  std::exception_ptr failure;
  try {
    BeforeDestruct();
    Destruct();
  } catch (...) {
    // The failure is held back so that detaching and freeing still happen; the first one is thrown
    // at the end.
    failure = std::current_exception();
  }
  try {
    DetachFromOwner();
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  // From here on only the local failure may be touched, since the members are gone.
  delete this;
  if (failure) std::rethrow_exception(failure);
}

void TVrxObject::Assign(const TVrxObject* From, const TVrxObject* Target) {
  BeforeAssign(From, Target);
  try {
    AssignProperties(From, Target);
  } catch (...) {
    AfterAssign(From, Target);
    throw;
  }
  AfterAssign(From, Target);
}

void TVrxObject::BeforeAssign(const TVrxObject*, const TVrxObject*) {}
void TVrxObject::AssignProperties(const TVrxObject*, const TVrxObject*) {}
void TVrxObject::AfterAssign(const TVrxObject*, const TVrxObject*) {}

bool TVrxObject::CopiesLevel(const VrxClassInfo& cls, const TVrxObject* From, const TVrxObject* Target) {
  // Source and target must both be of the class; a null target sets no limit, a null source copies
  // nothing.
  return From && From->InheritsFrom(cls) && (!Target || Target->InheritsFrom(cls));
}

TVrxObjectList* TVrxObject::OwnerList() const {
  TVrxObject* owner = Owner();
  return owner ? owner->asList() : nullptr;
}

void TVrxObject::AttachToOwner() {
  if (TVrxObjectList* list = OwnerList()) list->Add(this);
}

void TVrxObject::DetachFromOwner() {
  if (TVrxObjectList* list = OwnerList()) list->Remove(this);
}

int TVrxObject::GetIndex() const {
  const TVrxObjectList* list = OwnerList();
  return list ? list->IndexOf(this) : -1;
}

void TVrxObject::MoveToIndex(int NewIndex, int) {
  if (TVrxObjectList* list = OwnerList()) list->Move(this, NewIndex);
}

void TVrxObject::SetIndex(int Value) {
  const int current = GetIndex();
  if (Value != current) MoveToIndex(Value, current);
}

void TVrxObject::ChangeDelete(bool, bool) {}

void TVrxObject::SetDelete(bool Value) {
  const bool current = GetDelete();
  if (Value != current) ChangeDelete(Value, current);
}

namespace {

bool presentAndKept(const VrxRef<TVrxObject>& entry) {
  const TVrxObject* object = entry.get();
  // Entries already freed or marked deleted count as absent for the order functions.
  return object && !object->GetDelete();
}

}  // namespace

// True when a kept entry comes later in the list, so with A, B, C all kept it holds for A and B
// but not for C.
bool TVrxObject::IsFront() const {
  const TVrxObjectList* list = OwnerList();
  if (!list) return false;
  const int index = list->IndexOf(this);
  if (index < 0) return false;
  const auto& items = list->Items();
  return std::any_of(items.begin() + index + 1, items.end(), presentAndKept);
}

// The mirror case: true when a kept entry comes earlier, so for B and C but not for A.
bool TVrxObject::IsBack() const {
  const TVrxObjectList* list = OwnerList();
  if (!list) return false;
  const int index = list->IndexOf(this);
  if (index < 0) return false;
  const auto& items = list->Items();
  return std::any_of(items.begin(), items.begin() + index, presentAndKept);
}

void TVrxObject::ToFront() {
  // The end of the list is the front.
  if (const TVrxObjectList* list = OwnerList()) SetIndex(list->Count() - 1);
}

void TVrxObject::ToBack() {
  if (OwnerList()) SetIndex(0);
}

void TVrxObject::ToUp() {
  const TVrxObjectList* list = OwnerList();
  if (!list) return;
  const int index = list->IndexOf(this);
  if (index < 0) return;
  // Steps over absent entries to the next kept one. With B deleted in A, B, C, moving A up goes to
  // index 2 and gives B, C, A.
  for (int i = index + 1; i < list->Count(); ++i) {
    if (presentAndKept(list->Items()[i])) {
      SetIndex(i);
      return;
    }
  }
}

void TVrxObject::ToDown() {
  const TVrxObjectList* list = OwnerList();
  if (!list) return;
  const int index = list->IndexOf(this);
  // An object missing from the list has index -1, so the loop does not run.
  for (int i = index - 1; i >= 0; --i) {
    if (presentAndKept(list->Items()[i])) {
      SetIndex(i);
      return;
    }
  }
}

// TVrxObjectList

int TVrxObjectList::ValidCount() const {
  return static_cast<int>(std::count_if(mItems.begin(), mItems.end(), presentAndKept));
}

TVrxObject* TVrxObjectList::Item(int index) const {
  if (index < 0 || index >= Count()) throw std::out_of_range("list index out of bounds");
  return mItems[index].get();
}

void TVrxObjectList::Add(TVrxObject* Item) {
  if (Item) mItems.emplace_back(Item);
}

void TVrxObjectList::Remove(TVrxObject* Item) {
  // Entries leave mostly from the end (Clear frees from the last one on).
  if (!mItems.empty() && Item && mItems.back().get() == Item) {
    mItems.pop_back();
    entryLeft(Item);
    return;
  }
  // A null Item gives -1 and removes nothing.
  const int index = IndexOf(Item);
  if (index >= 0) {
    mItems.erase(mItems.begin() + index);
    entryLeft(Item);
  }
}

void TVrxObjectList::Move(TVrxObject* Item, int Index) {
  const int from = IndexOf(Item);
  if (from < 0) return;
  // In a list of four, 9 becomes 3 and -2 becomes 0. The found entry ensures that the list is not
  // empty, so the bounds are in order.
  const int to = std::clamp(Index, 0, Count() - 1);
  if (from == to) return;
  VrxRef<TVrxObject> entry = std::move(mItems[from]);
  mItems.erase(mItems.begin() + from);
  // The index counts after the erase, so the entry ends exactly at it: A moved to 2 in A, B, C, D
  // gives B, C, A, D.
  mItems.insert(mItems.begin() + to, std::move(entry));
}

int TVrxObjectList::IndexOf(const TVrxObject* Item) const {
  if (!Item) return -1;
  for (std::size_t i = 0; i < mItems.size(); ++i)
    if (mItems[i].get() == Item) return static_cast<int>(i);
  return -1;
}

void TVrxObjectList::Clear(bool Free) {
  const bool frees = Free && OwnsEntries();
  // The last entry is read afresh each round, because destroying an object can itself shorten the
  // list.
  while (!mItems.empty()) {
    TVrxObject* object = mItems.back().get();
    if (!frees || !object) {
      mItems.pop_back();
      if (object) entryLeft(object);
      continue;
    }
    const VrxRef<TVrxObject> entry = mItems.back();
    // An entry of this list leaves through its own DetachFromOwner; one owned
    // elsewhere leaves its own list that way and is taken out of this one
    // here. The handle reads nothing once the object is freed, so no freed
    // entry is ever reachable, also when its destruction throws.
    try {
      object->destroy();
    } catch (...) {
      if (!mItems.empty() && mItems.back() == entry) mItems.pop_back();
      throw;
    }
    if (!mItems.empty() && mItems.back() == entry) mItems.pop_back();
  }
}

TVrxObject* TVrxObjectList::FindIs(const VrxClassInfo& cls) const {
  for (const auto& entry : mItems)
    if (TVrxObject* object = entry.get(); object && object->InheritsFrom(cls)) return object;
  return nullptr;
}

void TVrxObjectList::Sort() {
  std::vector<std::pair<int, VrxRef<TVrxObject>>> keyed;
  keyed.reserve(mItems.size());
  for (auto& entry : mItems) {
    const TVrxObject* object = entry.get();
    // Keys are the entries' places in their owners' lists, read once before sorting. Places 0, 2,
    // 1 come out as 2, 1, 0; freed entries go last and equal keys keep their order.
    keyed.emplace_back(object ? object->GetIndex() : INT_MIN, std::move(entry));
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (std::size_t i = 0; i < keyed.size(); ++i) mItems[i] = std::move(keyed[i].second);
}

void TVrxObjectList::Destruct() {
  Clear(true);
  TVrxObject::Destruct();
}

void TVrxObjectList::AssignProperties(const TVrxObject* From, const TVrxObject* Target) {
  TVrxObject::AssignProperties(From, Target);
  // Assigning a list to itself would destroy the entries it is about to copy.
  if (From == this || !CopiesLevel(StaticClass(), From, Target)) return;
  const auto* source = static_cast<const TVrxObjectList*>(From);
  // Handles are copied first, so a source entry that Clear happens to free reads null and is
  // skipped.
  const std::vector<VrxRef<TVrxObject>> entries = source->mItems;
  Clear(true);
  for (const auto& entry : entries) {
    const TVrxObject* object = entry.get();
    if (!object) continue;
    // Creation with this list as owner already adds the copy, so no Add follows.
    TVrxObject* copy = CreateObject(object->ClassType(), this);
    copy->Assign(object, Target);
  }
}

// Registry and counter

bool RegisterVrxClass(const VrxClassInfo& cls) {
  // A name already present keeps its first class and returns false. The address is stored, so the
  // class information must outlive the registry.
  return registry().emplace(cls.name, &cls).second;
}

const VrxClassInfo* FindVrxClass(std::string_view name) {
  const auto found = registry().find(name);
  return found == registry().end() ? nullptr : found->second;
}

void ClearVrxClassRegistry() { registry().clear(); }

std::int64_t VrxNameCounter() { return nameCounter(); }

// The next object is number 1 again, so new names can match those of objects still alive.
void ResetVrxNameCounter() { nameCounter() = 0; }

}  // namespace zt::vrx
