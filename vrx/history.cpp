#include "vrx/history.h"

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <type_traits>

#include "vrx/object_levels.h"

namespace zt::vrx {

namespace {

constexpr std::size_t kIndexedFrom = 8;

std::string folded(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool sameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

bool VrxValueToBool(const TVrxHistoryValue& value) { return VrxValueToDouble(value) != 0; }

std::int64_t VrxValueToInt(const TVrxHistoryValue& value) {
  if (const auto* i = std::get_if<std::int64_t>(&value)) return *i;
  if (const auto* b = std::get_if<bool>(&value)) return *b ? 1 : 0;
  if (const auto* d = std::get_if<double>(&value)) {
    // Range-checked before the conversion; half to even like the rest.
    const double r = std::nearbyint(*d);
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
  std::string entry = Obj ? Obj->UniqueName() : std::string();
  entry += '.';
  entry += Name;
  return entry;
}

namespace {

// "UniqueName.Name" for a lookup, on the stack when short.
class EntryKey {
 public:
  EntryKey(const TVrxObject* obj, std::string_view name) {
    const std::string_view unique = obj ? std::string_view(obj->UniqueName()) : std::string_view();
    const std::size_t size = unique.size() + 1 + name.size();
    char* out = small_;
    if (size > sizeof small_) {
      large_.resize(size);
      out = large_.data();
    }
    std::memcpy(out, unique.data(), unique.size());
    out[unique.size()] = '.';
    std::memcpy(out + unique.size() + 1, name.data(), name.size());
    view_ = std::string_view(out, size);
  }
  EntryKey(const EntryKey&) = delete;
  EntryKey& operator=(const EntryKey&) = delete;
  operator std::string_view() const { return view_; }

 private:
  char small_[112];
  std::string large_;
  std::string_view view_;
};

}  // namespace

void TVrxHistoryNote::AddTarget(TVrxObject* Target) {
  if (!Target) return;
  for (const auto& t : mTargetList)
    if (t.get() == Target) return;
  mTargetList.emplace_back(Target);
}

int TVrxHistoryNote::find(std::string_view Name) const {
  if (!index_.empty()) {
    const auto it = index_.find(folded(Name));
    return it == index_.end() ? -1 : it->second;
  }
  for (std::size_t i = 0; i < mNameValue.size(); ++i)
    if (sameNoCase(mNameValue[i], Name)) return static_cast<int>(i);
  return -1;
}

void TVrxHistoryNote::SetValue(std::string_view Name, const TVrxHistoryValue& NewValue,
                               const TVrxHistoryValue& OldValue, bool Replace) {
  const int at = find(Name);
  if (at < 0) {
    mNameValue.emplace_back(Name);
    mRedoValue.push_back(NewValue);
    mUndoValue.push_back(OldValue);
    if (!index_.empty()) {
      index_.emplace(folded(Name), static_cast<int>(mNameValue.size() - 1));
    } else if (mNameValue.size() >= kIndexedFrom) {
      for (std::size_t i = 0; i < mNameValue.size(); ++i) index_.emplace(folded(mNameValue[i]), static_cast<int>(i));
    }
    return;
  }
  mRedoValue[at] = NewValue;
  if (Replace) mUndoValue[at] = OldValue;
}

void TVrxHistoryNote::SetValue(const TVrxObject* Obj, std::string_view Name, const TVrxHistoryValue& NewValue,
                               const TVrxHistoryValue& OldValue, bool Replace) {
  SetValue(EntryKey(Obj, Name), NewValue, OldValue, Replace);
}

void TVrxHistoryNote::SetValue(const TVrxObject* Obj, std::string_view Name, TPoint NewValue, TPoint OldValue) {
  const std::string base = EntryName(Obj, Name);
  SetValue(base, std::int64_t{0}, std::int64_t{0});
  SetValue(base + ".X", std::int64_t{NewValue.x}, std::int64_t{OldValue.x});
  SetValue(base + ".Y", std::int64_t{NewValue.y}, std::int64_t{OldValue.y});
}

void TVrxHistoryNote::SetValue(const TVrxObject* Obj, std::string_view Name, TFloatPoint NewValue,
                               TFloatPoint OldValue) {
  const std::string base = EntryName(Obj, Name);
  SetValue(base, std::int64_t{0}, std::int64_t{0});
  SetValue(base + ".X", double{NewValue.x}, double{OldValue.x});
  SetValue(base + ".Y", double{NewValue.y}, double{OldValue.y});
}

void TVrxHistoryNote::SetValue(const TVrxObject* Obj, std::string_view Name, const TRect& NewValue,
                               const TRect& OldValue) {
  const std::string base = EntryName(Obj, Name);
  SetValue(base, std::int64_t{0}, std::int64_t{0});
  SetValue(base + ".X1", std::int64_t{NewValue.left}, std::int64_t{OldValue.left});
  SetValue(base + ".Y1", std::int64_t{NewValue.top}, std::int64_t{OldValue.top});
  SetValue(base + ".X2", std::int64_t{NewValue.right}, std::int64_t{OldValue.right});
  SetValue(base + ".Y2", std::int64_t{NewValue.bottom}, std::int64_t{OldValue.bottom});
}

void TVrxHistoryNote::SetValue(const TVrxObject* Obj, std::string_view Name, const TFloatRect& NewValue,
                               const TFloatRect& OldValue) {
  const std::string base = EntryName(Obj, Name);
  SetValue(base, std::int64_t{0}, std::int64_t{0});
  SetValue(base + ".X1", double{NewValue.left}, double{OldValue.left});
  SetValue(base + ".Y1", double{NewValue.top}, double{OldValue.top});
  SetValue(base + ".X2", double{NewValue.right}, double{OldValue.right});
  SetValue(base + ".Y2", double{NewValue.bottom}, double{OldValue.bottom});
}

bool TVrxHistoryNote::GetValue(std::string_view Name) const { return find(Name) >= 0; }

bool TVrxHistoryNote::GetValue(std::string_view Name, TVrxHistoryValue& UndoValue,
                               TVrxHistoryValue& RedoValue) const {
  UndoValue = std::int64_t{0};
  RedoValue = std::int64_t{0};
  const int at = find(Name);
  if (at < 0) return false;
  UndoValue = mUndoValue[at];
  RedoValue = mRedoValue[at];
  return true;
}

bool TVrxHistoryNote::GetValue(std::string_view Name, TVrxHistoryAction Action, TVrxHistoryValue& Value) const {
  Value = std::int64_t{0};
  const int at = find(Name);
  if (at < 0) return false;
  if (Action == fha_Undo)
    Value = mUndoValue[at];
  else if (Action == fha_Redo)
    Value = mRedoValue[at];
  else
    throw VrxError("ERROR: HistoryNote.GetValue");
  return true;
}

bool TVrxHistoryNote::GetValue(const TVrxObject* Obj, std::string_view Name) const {
  return GetValue(EntryKey(Obj, Name));
}

bool TVrxHistoryNote::GetValue(const TVrxObject* Obj, std::string_view Name, TVrxHistoryValue& UndoValue,
                               TVrxHistoryValue& RedoValue) const {
  return GetValue(EntryKey(Obj, Name), UndoValue, RedoValue);
}

bool TVrxHistoryNote::GetValue(const TVrxObject* Obj, std::string_view Name, TVrxHistoryAction Action,
                               TVrxHistoryValue& Value) const {
  return GetValue(EntryKey(Obj, Name), Action, Value);
}

template <class Component>
bool TVrxHistoryNote::readComponents(const TVrxObject* Obj, std::string_view Name, TVrxHistoryAction Action,
                                     std::initializer_list<std::pair<const char*, Component*>> parts) const {
  const std::string base = EntryName(Obj, Name);
  if (!GetValue(base)) return false;
  for (const auto& [suffix, target] : parts) {
    TVrxHistoryValue value;
    if (!GetValue(base + suffix, Action, value)) continue;
    if constexpr (std::is_same_v<Component, int>)
      *target = static_cast<int>(VrxValueToInt(value));
    else
      *target = static_cast<float>(VrxValueToDouble(value));
  }
  return true;
}

bool TVrxHistoryNote::GetValue(const TVrxObject* Obj, std::string_view Name, TVrxHistoryAction Action,
                               TPoint& Value) const {
  return readComponents<int>(Obj, Name, Action, {{".X", &Value.x}, {".Y", &Value.y}});
}

bool TVrxHistoryNote::GetValue(const TVrxObject* Obj, std::string_view Name, TVrxHistoryAction Action,
                               TFloatPoint& Value) const {
  return readComponents<float>(Obj, Name, Action, {{".X", &Value.x}, {".Y", &Value.y}});
}

bool TVrxHistoryNote::GetValue(const TVrxObject* Obj, std::string_view Name, TVrxHistoryAction Action,
                               TRect& Value) const {
  return readComponents<int>(Obj, Name, Action,
                             {{".X1", &Value.left}, {".Y1", &Value.top}, {".X2", &Value.right}, {".Y2", &Value.bottom}});
}

bool TVrxHistoryNote::GetValue(const TVrxObject* Obj, std::string_view Name, TVrxHistoryAction Action,
                               TFloatRect& Value) const {
  return readComponents<float>(
      Obj, Name, Action, {{".X1", &Value.left}, {".Y1", &Value.top}, {".X2", &Value.right}, {".Y2", &Value.bottom}});
}

void TVrxHistoryNote::ApplyAction(TVrxHistoryAction Action) {
  const bool switchedOff = mHistory && mHistory->Enable();
  if (switchedOff) mHistory->SetEnable(false);
  struct Restore {
    TVrxHistory* history;
    bool on;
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
      if (target->Is<TVrxObject3>()) static_cast<TVrxObject3*>(target)->ApplyHistory(Action, *this);
    } catch (...) {
      if (counting && ref.get()) counting->EndUpdate(kUpdateRebuild);
      throw;
    }
    if (counting && ref.get()) counting->EndUpdate(kUpdateRebuild);
  };
  // The targets as they are now: applying may change the list. Most notes
  // have one target, which needs no copy of the list.
  if (mTargetList.size() == 1) {
    const VrxRef<TVrxObject> only = mTargetList.front();
    apply(only);
    return;
  }
  const std::vector<VrxRef<TVrxObject>> targets = mTargetList;
  for (auto it = targets.rbegin(); it != targets.rend(); ++it) apply(*it);
}

// TVrxHistory

TVrxHistory::~TVrxHistory() {
  mEnable = false;
  mActiveNote.reset();
  mList.clear();
}

bool TVrxHistory::BeginChange(TVrxObject* Target) {
  if (!mEnable) return false;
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
    Add(std::move(mActiveNote));
  } else {
    AbortChange();
  }
}

void TVrxHistory::AbortChange() {
  if (!mEnable) return;
  mActiveRef = 0;
  if (!mActiveNote) return;
  std::unique_ptr<TVrxHistoryNote> note = std::move(mActiveNote);
  note->ApplyAction(fha_Undo);
}

void TVrxHistory::Undo() {
  if (mCurrent == 0) return;
  --mCurrent;
  mList[mCurrent]->ApplyAction(fha_Undo);
  if (OnAction) OnAction(this, fha_Undo);
}

void TVrxHistory::Redo() {
  if (mCurrent == Count()) return;
  mList[mCurrent]->ApplyAction(fha_Redo);
  ++mCurrent;
  if (OnAction) OnAction(this, fha_Redo);
}

void TVrxHistory::dropRedoTail() {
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
  dropRedoTail();
  mList.push_back(std::move(Item));
  trimToDepth();
  mCurrent = Count();
}

void TVrxHistory::Remove(TVrxHistoryNote* Item) {
  for (auto it = mList.begin(); it != mList.end(); ++it) {
    if (it->get() == Item) {
      const int at = static_cast<int>(it - mList.begin());
      mList.erase(it);
      if (mCurrent > at) --mCurrent;
      break;
    }
  }
  dropRedoTail();
  trimToDepth();
  mCurrent = Count();
}

void TVrxHistory::Clear() {
  mList.clear();
  mCurrent = 0;
}

void TVrxHistory::SetCurrent(int Value) {
  if (Value < 0 || Value > Count()) throw std::out_of_range("history position out of range");
  if (Value == mCurrent) return;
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
