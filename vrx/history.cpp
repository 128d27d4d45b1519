/*
 * Keeps undo and redo as a list of notes, each a set of named old and new values plus the objects
 * they belong to. Changes flow from BeginChange through the note's SetValue calls to the outermost
 * EndChange, which hands the open note to the list. Undo and Redo move one position through that
 * list, and ApplyAction passes the note to its targets, which read their values back by name.
 * Notes leaving at either end are applied once more, as final or as withdrawn, before they are
 * freed. Recording and applying exclude each other through the enable flag, which ApplyAction
 * switches off while it runs.
 */
#include "vrx/history.h"

#include <cmath>
#include <new>
#include <stdexcept>
#include <tuple>
#include <type_traits>

#include "vrx/object_levels.h"

namespace zt::vrx {

namespace {

// A note with fewer entries than this is searched name by name; the entry that reaches the count
// triggers building the index.
constexpr std::size_t kIndexedFrom = 8;

// Folds only the letters A to Z, independent of the locale. Other bytes, such as those of accented
// letters in UTF-8, must match exactly.
char foldedChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Reads b.size() characters from a, which carries no length or terminator here; the caller must
// have checked that so many exist.
bool sameNoCase(const char* a, std::string_view b) {
  for (std::size_t i = 0; i < b.size(); ++i)
    if (foldedChar(a[i]) != foldedChar(b[i])) return false;
  return true;
}

// FNV-1a over the folded characters, in pieces.
constexpr std::uint32_t kHashStart = 2166136261u;
std::uint32_t hashNoCase(std::uint32_t hash, std::string_view text) {
  // The cast to unsigned char keeps bytes above 127 from being sign-extended into the upper bits.
  // The product wraps modulo 2^32, as the hash intends.
  for (char c : text) hash = (hash ^ static_cast<unsigned char>(foldedChar(c))) * 16777619u;
  return hash;
}

}  // namespace

bool VrxValueToBool(const TVrxHistoryValue& value) { return VrxValueToDouble(value) != 0; }

std::int64_t VrxValueToInt(const TVrxHistoryValue& value) {
  if (const auto* i = std::get_if<std::int64_t>(&value)) return *i;
  if (const auto* b = std::get_if<bool>(&value)) return *b ? 1 : 0;
  if (const auto* d = std::get_if<double>(&value)) {
    // Range-checked before the conversion; half to even like the rest.
    const double r = std::nearbyint(*d);
    // Written as a negated range test so that NaN, which fails both comparisons, also gives 0. The
    // limit lies just under 2^63, about 9.22e18, beyond which the cast would be undefined.
    if (!(r >= -9.2e18 && r <= 9.2e18)) return 0;
    return static_cast<std::int64_t>(r);
  }
  return 0;
}

double VrxValueToDouble(const TVrxHistoryValue& value) {
  if (const auto* d = std::get_if<double>(&value)) return *d;
  if (const auto* i = std::get_if<std::int64_t>(&value)) return static_cast<double>(*i);
  if (const auto* b = std::get_if<bool>(&value)) return *b ? 1.0 : 0.0;
  return 0;
}

std::string VrxValueToString(const TVrxHistoryValue& value) {
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  return {};
}

// TVrxHistoryNote

std::string TVrxHistoryNote::EntryName(const TVrxObject* Obj, std::string_view Name) {
  // Without an object the name starts with the dot, as in ".Size"; a key made from
  // uniqueNameOf(nullptr) matches the same text.
  std::string entry = Obj ? Obj->UniqueName() : std::string();
  entry += '.';
  entry += Name;
  return entry;
}

// The index: open addressing over a power-of-two table, at most half full.
struct TVrxHistoryNote::NameIndex {
  struct Slot {
    std::int32_t at = -1;  // the entry, -1 for a free slot
    // Compared before the names, so that find reads an entry's text only when the full hash
    // agrees.
    std::uint32_t hash = 0;
  };
  std::vector<Slot> slots;
  std::size_t used = 0;

  // Hashing head, "." and tail in turn gives the same result as hashing the joined text. An entry
  // hashed here from its whole stored name is therefore found by a key in two pieces.
  static std::uint32_t hashOf(const Key& key) {
    std::uint32_t hash = hashNoCase(kHashStart, key.head);
    if (key.dotted) hash = hashNoCase(hashNoCase(hash, "."), key.tail);
    return hash;
  }
  static void insert(std::vector<Slot>& table, std::uint32_t hash, int at) {
    // The mask replaces a modulo and needs a power-of-two size. With 32 slots the mask is 31: hash
    // 95 starts at slot 31 and, if that is taken, goes on at slot 0.
    const std::size_t mask = table.size() - 1;
    std::size_t i = hash & mask;
    while (table[i].at >= 0) i = (i + 1) & mask;
    table[i] = {at, hash};
  }
  void insert(std::uint32_t hash, int at) {
    insert(slots, hash, at);
    ++used;
  }
  // Every entry of the note in a table of the given size; the old table
  // stays when that cannot be made.
  void rebuild(const TVrxHistoryNote& note, std::size_t capacity) {
    // Filled aside and swapped in at the end, so a failed allocation leaves the current slots
    // untouched.
    std::vector<Slot> table(capacity);
    for (std::size_t at = 0; at < note.mEntries.size(); ++at)
      insert(table, hashOf(Key(note.nameOf(note.mEntries[at]))), static_cast<int>(at));
    slots.swap(table);
    used = note.mEntries.size();
  }
};

TVrxHistoryNote::TVrxHistoryNote(TVrxHistory* Owner) : mHistory(Owner) {}

// Defined here because the unique_ptr to NameIndex needs the complete type to delete it.
TVrxHistoryNote::~TVrxHistoryNote() = default;

// The column borrows the note and fixes its size when made, so entries added later are not in it.
// The views it yields point into mNames and must not be kept across a recording, which may move
// that storage.
VrxHistoryColumn<std::string_view> TVrxHistoryNote::NameValue() const {
  return {this, mEntries.size(), [](const void* note, std::size_t at) {
            const auto& self = *static_cast<const TVrxHistoryNote*>(note);
            return self.nameOf(self.mEntries[at]);
          }};
}

VrxHistoryColumn<TVrxHistoryValue> TVrxHistoryNote::RedoValue() const {
  return {this, mEntries.size(), [](const void* note, std::size_t at) {
            return static_cast<const TVrxHistoryNote*>(note)->mEntries[at].redo.value();
          }};
}

VrxHistoryColumn<TVrxHistoryValue> TVrxHistoryNote::UndoValue() const {
  return {this, mEntries.size(), [](const void* note, std::size_t at) {
            return static_cast<const TVrxHistoryNote*>(note)->mEntries[at].undo.value();
          }};
}

void TVrxHistoryNote::AddTarget(TVrxObject* Target) {
  if (!Target) return;
  // Targets are compared by identity. A handle whose object is gone yields null and so cannot
  // equal Target.
  for (const auto& t : mTargetList)
    if (t.get() == Target) return;
  mTargetList.emplace_back(Target);
}

bool TVrxHistoryNote::matches(const Entry& entry, const Key& key) const {
  // Equal lengths make the reads below stay within the stored name. "Page.Size.X" has 11
  // characters and matches both "Page" with "Size.X" (4 + 1 + 6) and "Page.Size" with "X" (9 + 1 +
  // 1).
  if (entry.nameSize != key.size()) return false;
  const char* name = mNames.data() + entry.nameAt;
  if (!sameNoCase(name, key.head)) return false;
  if (!key.dotted) return true;
  name += key.head.size();
  return *name == '.' && sameNoCase(name + 1, key.tail);
}

int TVrxHistoryNote::find(const Key& key) const {
  if (mIndex) {
    const std::uint32_t hash = NameIndex::hashOf(key);
    const std::size_t mask = mIndex->slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const NameIndex::Slot& slot = mIndex->slots[i];
      // Entries are never removed from a table one by one, so the first free slot on the probe
      // path proves the name absent.
      if (slot.at < 0) return -1;
      if (slot.hash == hash && matches(mEntries[static_cast<std::size_t>(slot.at)], key)) return slot.at;
    }
  }
  for (std::size_t i = 0; i < mEntries.size(); ++i)
    if (matches(mEntries[i], key)) return static_cast<int>(i);
  return -1;
}

void TVrxHistoryNote::setValue(const Key& key, const TVrxHistoryValue& NewValue, const TVrxHistoryValue& OldValue,
                               bool Replace) {
  const int at = find(key);
  if (at >= 0) {
    Entry& entry = mEntries[static_cast<std::size_t>(at)];
    // The redo value follows the latest recording while the undo value stays at the first.
    // Recording 10 to 20 and then 20 to 30 without Replace leaves undo 10 and redo 30, one step
    // for the whole change.
    entry.redo.assign(NewValue);
    if (Replace) entry.undo.assign(OldValue);
    return;
  }
  // Entries keep an offset into mNames rather than a pointer, because appending may move the
  // characters.
  const std::size_t nameAt = mNames.size();
  const std::size_t nameSize = key.size();
  // Offsets and sizes are stored in 32 bits. The check comes before the first append, so a throw
  // leaves the note as it was.
  if (nameAt + nameSize > UINT32_MAX) throw std::length_error("history note names too long");
  mNames.append(key.head.data(), key.head.size());
  if (key.dotted) {
    mNames.append(".", 1);
    mNames.append(key.tail.data(), key.tail.size());
  }
  mEntries.emplace_back(static_cast<std::uint32_t>(nameAt), static_cast<std::uint32_t>(nameSize), NewValue, OldValue);
  const int added = static_cast<int>(mEntries.size() - 1);
  // Without memory for the index the note searches its names one by one,
  // which answers the same.
  try {
    if (mIndex) {
      // Counts the new entry as well: in a table of 32 slots the 16th still fits, while the 17th
      // makes 34 > 32 and doubles it to 64. The rebuild reads mEntries, which already holds the
      // new entry, so it needs no insert of its own.
      if ((mIndex->used + 1) * 2 > mIndex->slots.size())
        mIndex->rebuild(*this, mIndex->slots.size() * 2);
      else
        mIndex->insert(NameIndex::hashOf(key), added);
    } else if (mEntries.size() >= kIndexedFrom) {
      auto index = std::make_unique<NameIndex>();
      index->rebuild(*this, 4 * kIndexedFrom);
      mIndex = std::move(index);
    }
  } catch (const std::bad_alloc&) {
    // An index lacking the new entry would make find report it absent, so the whole index goes
    // rather than staying incomplete.
    mIndex.reset();
  }
}

void TVrxHistoryNote::SetValue(std::string_view Name, const TVrxHistoryValue& NewValue,
                               const TVrxHistoryValue& OldValue, bool Replace) {
  setValue(Key{Name}, NewValue, OldValue, Replace);
}

namespace {

// A null object gives an empty head, yet the key stays dotted and so still begins with ".".
std::string_view uniqueNameOf(const TVrxObject* obj) {
  return obj ? std::string_view(obj->UniqueName()) : std::string_view();
}

}  // namespace

void TVrxHistoryNote::SetValue(const TVrxObject* Obj, std::string_view Name, const TVrxHistoryValue& NewValue,
                               const TVrxHistoryValue& OldValue, bool Replace) {
  setValue(Key{uniqueNameOf(Obj), Name}, NewValue, OldValue, Replace);
}

template <class Component>
void TVrxHistoryNote::recordComponents(const TVrxObject* Obj, std::string_view Name,
                                       std::initializer_list<std::tuple<const char*, Component, Component>> parts) {
  const std::string base = EntryName(Obj, Name);
  // The marker's zeros carry no value; its presence is what readComponents tests before it looks
  // for any component.
  setValue(Key{base}, std::int64_t{0}, std::int64_t{0}, false);
  for (const auto& [suffix, value, old] : parts) {
    // Integers widen to 64 bits and floats to double, both without loss. For a base "Page.Size"
    // the suffix "X" is stored as "Page.Size.X".
    if constexpr (std::is_same_v<Component, int>)
      setValue(Key{base, suffix}, std::int64_t{value}, std::int64_t{old}, false);
    else
      setValue(Key{base, suffix}, double{value}, double{old}, false);
  }
}

void TVrxHistoryNote::SetValue(const TVrxObject* Obj, std::string_view Name, TPoint NewValue, TPoint OldValue) {
  recordComponents<int>(Obj, Name, {{"X", NewValue.x, OldValue.x}, {"Y", NewValue.y, OldValue.y}});
}

void TVrxHistoryNote::SetValue(const TVrxObject* Obj, std::string_view Name, TFloatPoint NewValue,
                               TFloatPoint OldValue) {
  recordComponents<float>(Obj, Name, {{"X", NewValue.x, OldValue.x}, {"Y", NewValue.y, OldValue.y}});
}

void TVrxHistoryNote::SetValue(const TVrxObject* Obj, std::string_view Name, const TRect& NewValue,
                               const TRect& OldValue) {
  recordComponents<int>(Obj, Name,
                        {{"X1", NewValue.left, OldValue.left},
                         {"Y1", NewValue.top, OldValue.top},
                         {"X2", NewValue.right, OldValue.right},
                         {"Y2", NewValue.bottom, OldValue.bottom}});
}

void TVrxHistoryNote::SetValue(const TVrxObject* Obj, std::string_view Name, const TFloatRect& NewValue,
                               const TFloatRect& OldValue) {
  recordComponents<float>(Obj, Name,
                          {{"X1", NewValue.left, OldValue.left},
                           {"Y1", NewValue.top, OldValue.top},
                           {"X2", NewValue.right, OldValue.right},
                           {"Y2", NewValue.bottom, OldValue.bottom}});
}

// The pointer leads into mEntries and holds only until the note records again. Since the entry is
// looked up first, an absent name gives nullptr for every action, and only a present one can
// throw.
const VrxPackedHistoryValue* TVrxHistoryNote::value(const Key& key, TVrxHistoryAction Action) const {
  const int at = find(key);
  if (at < 0) return nullptr;
  const Entry& entry = mEntries[static_cast<std::size_t>(at)];
  if (Action == fha_Undo) return &entry.undo;
  if (Action == fha_Redo) return &entry.redo;
  throw VrxError("ERROR: HistoryNote.GetValue");
}

bool TVrxHistoryNote::values(const Key& key, TVrxHistoryValue& UndoValue, TVrxHistoryValue& RedoValue) const {
  UndoValue = std::int64_t{0};
  RedoValue = std::int64_t{0};
  const int at = find(key);
  if (at < 0) return false;
  const Entry& entry = mEntries[static_cast<std::size_t>(at)];
  entry.undo.readInto(UndoValue);
  entry.redo.readInto(RedoValue);
  return true;
}

bool TVrxHistoryNote::read(const Key& key, TVrxHistoryAction Action, TVrxHistoryValue& Value) const {
  const VrxPackedHistoryValue* found = nullptr;
  try {
    // The lookup runs before Value is written, so both failing paths below have to set the zero
    // themselves.
    found = value(key, Action);
  } catch (...) {
    Value = std::int64_t{0};
    throw;
  }
  if (!found) {
    Value = std::int64_t{0};
    return false;
  }
  found->readInto(Value);
  return true;
}

bool TVrxHistoryNote::GetValue(std::string_view Name) const { return find(Key{Name}) >= 0; }

bool TVrxHistoryNote::GetValue(std::string_view Name, TVrxHistoryValue& UndoValue,
                               TVrxHistoryValue& RedoValue) const {
  return values(Key{Name}, UndoValue, RedoValue);
}

bool TVrxHistoryNote::GetValue(std::string_view Name, TVrxHistoryAction Action, TVrxHistoryValue& Value) const {
  return read(Key{Name}, Action, Value);
}

bool TVrxHistoryNote::GetValue(const TVrxObject* Obj, std::string_view Name) const {
  return find(Key{uniqueNameOf(Obj), Name}) >= 0;
}

bool TVrxHistoryNote::GetValue(const TVrxObject* Obj, std::string_view Name, TVrxHistoryValue& UndoValue,
                               TVrxHistoryValue& RedoValue) const {
  return values(Key{uniqueNameOf(Obj), Name}, UndoValue, RedoValue);
}

bool TVrxHistoryNote::GetValue(const TVrxObject* Obj, std::string_view Name, TVrxHistoryAction Action,
                               TVrxHistoryValue& Value) const {
  return read(Key{uniqueNameOf(Obj), Name}, Action, Value);
}

template <class Component>
bool TVrxHistoryNote::readComponents(const TVrxObject* Obj, std::string_view Name, TVrxHistoryAction Action,
                                     std::initializer_list<std::pair<const char*, Component*>> parts) const {
  const std::string base = EntryName(Obj, Name);
  // Without the marker nothing is written, even if component entries exist. The test uses find,
  // which does not depend on the action; fha_Apply or fha_Abort throws only at the first component
  // present.
  if (find(Key{base}) < 0) return false;
  for (const auto& [suffix, target] : parts) {
    const VrxPackedHistoryValue* found = value(Key{base, suffix}, Action);
    if (!found) continue;
    if constexpr (std::is_same_v<Component, int>)
      *target = static_cast<int>(VrxValueToInt(found->value()));
    else
      *target = static_cast<float>(VrxValueToDouble(found->value()));
  }
  return true;
}

bool TVrxHistoryNote::GetValue(const TVrxObject* Obj, std::string_view Name, TVrxHistoryAction Action,
                               TPoint& Value) const {
  return readComponents<int>(Obj, Name, Action, {{"X", &Value.x}, {"Y", &Value.y}});
}

bool TVrxHistoryNote::GetValue(const TVrxObject* Obj, std::string_view Name, TVrxHistoryAction Action,
                               TFloatPoint& Value) const {
  return readComponents<float>(Obj, Name, Action, {{"X", &Value.x}, {"Y", &Value.y}});
}

bool TVrxHistoryNote::GetValue(const TVrxObject* Obj, std::string_view Name, TVrxHistoryAction Action,
                               TRect& Value) const {
  return readComponents<int>(Obj, Name, Action,
                             {{"X1", &Value.left}, {"Y1", &Value.top}, {"X2", &Value.right}, {"Y2", &Value.bottom}});
}

bool TVrxHistoryNote::GetValue(const TVrxObject* Obj, std::string_view Name, TVrxHistoryAction Action,
                               TFloatRect& Value) const {
  return readComponents<float>(
      Obj, Name, Action, {{"X1", &Value.left}, {"Y1", &Value.top}, {"X2", &Value.right}, {"Y2", &Value.bottom}});
}

void TVrxHistoryNote::ApplyAction(TVrxHistoryAction Action) {
  // While the history is off BeginChange answers false, so setters called from ApplyHistory record
  // no new note. If it was off already, it stays off afterwards.
  const bool switchedOff = mHistory && mHistory->Enable();
  if (switchedOff) mHistory->SetEnable(false);
  struct Restore {
    TVrxHistory* history;
    bool on;
    // Runs on a throw as well, so a failing target cannot leave recording switched off.
    ~Restore() {
      if (on) history->SetEnable(true);
    }
  } restore{mHistory, switchedOff};

  const auto apply = [&](const VrxRef<TVrxObject>& ref) {
    TVrxObject* target = ref.get();
    if (!target) return;  // freed by its owner meanwhile
    auto* counting = target->Is<TVrxObject2>() ? static_cast<TVrxObject2*>(target) : nullptr;
    if (counting) counting->BeginUpdate();
    try {
      // Targets that are not a TVrxObject3 are passed over; a TVrxObject2 among them still gets
      // its update pair.
      if (target->Is<TVrxObject3>()) static_cast<TVrxObject3*>(target)->ApplyHistory(Action, *this);
    } catch (...) {
      // The handle is asked again because ApplyHistory may free the target, for example when a
      // deletion becomes final. A surviving target gets the EndUpdate that matches its BeginUpdate
      // before the exception goes on.
      if (counting && ref.get()) counting->EndUpdate(kUpdateRebuild);
      throw;
    }
    if (counting && ref.get()) counting->EndUpdate(kUpdateRebuild);
  };
  // The targets as they are now: applying may change the list. Most notes
  // have one target, which needs no copy of the list.
  if (mTargetList.size() == 1) {
    // Copied, not referenced, so the handle stays valid if applying changes the target list.
    const VrxRef<TVrxObject> only = mTargetList[0];
    apply(only);
    return;
  }
  const std::vector<VrxRef<TVrxObject>> targets(mTargetList.begin(), mTargetList.end());
  for (auto it = targets.rbegin(); it != targets.rend(); ++it) apply(*it);
}

// TVrxHistory

TVrxHistory::~TVrxHistory() {
  // Switched off first, so that BeginChange, EndChange and AbortChange return at once if anything
  // calls them during the teardown.
  mEnable = false;
  mActiveNote.reset();
  mList.clear();
}

bool TVrxHistory::BeginChange(TVrxObject* Target) {
  if (!mEnable) return false;
  // Nested changes share one note. Two BeginChange calls bring mActiveRef to 2; the first
  // EndChange lowers it to 1 and the second closes the note.
  if (mActiveNote) {
    ++mActiveRef;
  } else {
    mActiveNote = std::make_unique<TVrxHistoryNote>(this);
    mActiveRef = 1;
  }
  mActiveNote->AddTarget(Target);
  return true;
}

void TVrxHistory::EndChange() {
  if (!mEnable || !mActiveNote) return;
  if (--mActiveRef > 0) return;
  mActiveRef = 0;
  if (!mActiveNote->NameValue().empty()) {
    // The move empties mActiveNote before Add runs, so the stored note is no longer the open one
    // while older notes are dropped.
    Add(std::move(mActiveNote));
  } else {
    // A note without entries still goes through ApplyAction, so its targets see an undo with
    // nothing to read and their EndUpdate.
    AbortChange();
  }
}

void TVrxHistory::AbortChange() {
  if (!mEnable) return;
  // Closes every nesting level at once. The EndChange calls still due from outer levels then find
  // no open note and return.
  mActiveRef = 0;
  if (!mActiveNote) return;
  // Taken out of the member first, so no note is open while the undo runs; the local frees it on
  // return, or on a throw.
  std::unique_ptr<TVrxHistoryNote> note = std::move(mActiveNote);
  note->ApplyAction(fha_Undo);
}

void TVrxHistory::Undo() {
  if (mCurrent == 0) return;
  // mCurrent counts the notes in effect: those below it are done, those from it on are undone.
  // With three notes and mCurrent 3, Undo applies mList[2] and leaves 2; Redo applies mList[2]
  // again and returns to 3.
  --mCurrent;
  mList[mCurrent]->ApplyAction(fha_Undo);
  if (OnAction) OnAction(this, fha_Undo);
}

void TVrxHistory::Redo() {
  if (mCurrent == Count()) return;
  mList[mCurrent]->ApplyAction(fha_Redo);
  ++mCurrent;
  // Called once the position has moved, so the handler sees the new Current.
  if (OnAction) OnAction(this, fha_Redo);
}

void TVrxHistory::dropRedoTail() {
  // Goes from the newest note back, so later changes are withdrawn before those they built on.
  // With five notes and mCurrent 3, index 4 is aborted first, then index 3.
  while (Count() != mCurrent && Count() > 0) {
    std::unique_ptr<TVrxHistoryNote> note = std::move(mList.back());
    mList.pop_back();
    try {
      note->ApplyAction(fha_Abort);
    } catch (...) {
      // The note goes all the same.
    }
  }
  mCurrent = Count();
}

void TVrxHistory::trimToDepth() {
  // Goes from the oldest note on, making each one final. A depth of 0 keeps nothing: a note just
  // added is applied and freed at once.
  while (Count() > mDepth) {
    std::unique_ptr<TVrxHistoryNote> note = std::move(mList.front());
    mList.pop_front();
    try {
      note->ApplyAction(fha_Apply);
    } catch (...) {
      // The note goes all the same.
    }
  }
  mCurrent = Count();
}

void TVrxHistory::Add(std::unique_ptr<TVrxHistoryNote> Item) {
  if (!Item) return;
  // Must come before the append: dropRedoTail pops from the back until mCurrent notes remain, and
  // would abort the new note as part of the tail.
  dropRedoTail();
  mList.push_back(std::move(Item));
  trimToDepth();
  mCurrent = Count();
}

void TVrxHistory::Remove(TVrxHistoryNote* Item) {
  for (auto it = mList.begin(); it != mList.end(); ++it) {
    if (it->get() == Item) {
      // The position is taken before the erase, which invalidates the iterator. Item is freed
      // without being applied.
      const int at = static_cast<int>(it - mList.begin());
      mList.erase(it);
      // Keeps the same notes in effect: with mCurrent 3, removing index 1 gives 2, while removing
      // index 4 leaves 3.
      if (mCurrent > at) --mCurrent;
      break;
    }
  }
  // Also runs when Item is not in the list, so even an unsuccessful call discards the redo tail.
  dropRedoTail();
  trimToDepth();
  mCurrent = Count();
}

void TVrxHistory::Clear() {
  // The open note is not touched; its EndChange later stores it in the emptied list.
  mList.clear();
  mCurrent = 0;
}

void TVrxHistory::SetCurrent(int Value) {
  if (Value < 0 || Value > Count()) throw std::out_of_range("history position out of range");
  // Setting the present position changes nothing and keeps the redo tail.
  if (Value == mCurrent) return;
  // Moving the position first turns the notes from Value on into the redo tail. With five notes,
  // Value 2 makes dropRedoTail abort indexes 4, 3 and 2.
  mCurrent = Value;
  dropRedoTail();
}

void TVrxHistory::SetDepth(int Value) {
  if (Value < 0) throw std::out_of_range("negative history depth");
  if (Value == mDepth) return;
  mDepth = Value;
  trimToDepth();
}

}  // namespace zt::vrx
