#pragma once
// Scopes over a document's history used by the change operations.

#include "vrx/history.h"

namespace zt::vrx {

// Switches a recording history off for a scope and back on at its end.
class VrxHistoryPause {
 public:
  explicit VrxHistoryPause(TVrxHistory* history) {
    if (history && history->Enable()) {
      history->SetEnable(false);
      history_ = history;
    }
  }
  ~VrxHistoryPause() {
    if (history_) history_->SetEnable(true);
  }
  VrxHistoryPause(const VrxHistoryPause&) = delete;
  VrxHistoryPause& operator=(const VrxHistoryPause&) = delete;

 private:
  TVrxHistory* history_ = nullptr;
};

// A history bracket: opened for target when the history records, closed at
// the end of the scope, so that everything recorded inside, by any object,
// is one undo step.
class VrxChangeBracket {
 public:
  VrxChangeBracket(TVrxHistory* history, TVrxObject* target)
      : history_(history && history->BeginChange(target) ? history : nullptr) {}
  ~VrxChangeBracket() {
    if (history_) history_->EndChange();
  }
  VrxChangeBracket(const VrxChangeBracket&) = delete;
  VrxChangeBracket& operator=(const VrxChangeBracket&) = delete;
  // The open note, nullptr when nothing is recorded.
  TVrxHistoryNote* note() const { return history_ ? history_->ActiveNote() : nullptr; }

 private:
  TVrxHistory* history_;
};

}  // namespace zt::vrx
