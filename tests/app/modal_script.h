#pragma once
// Answers the program's modal windows from a script: a timer on the event
// loop (which runs inside every exec()) looks at the active modal window;
// it notes each window it sees (object name and caption, once each) and,
// when the window is the one the next step names, runs that step on it.

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <deque>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zt::app::testing {

class ModalScript {
 public:
  struct Seen {
    std::string name;
    std::string caption;
  };

  ModalScript() {
    timer_.setInterval(kPollMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start();
  }

  // The next step: run `act` on the modal window of that object name.
  ModalScript& then(std::string name, std::function<void(QWidget&)> act) {
    steps_.push_back({std::move(name), std::move(act)});
    return *this;
  }
  bool done() const { return steps_.empty(); }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const Seen& s : seen) out.push_back(s.name);
    return out;
  }

  std::vector<Seen> seen;

 private:
  static constexpr int kPollMs = 5;
  struct Step {
    std::string name;
    std::function<void(QWidget&)> act;
  };

  void poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    if (known_.insert(modal).second) {
      seen.push_back({modal->objectName().toStdString(), modal->windowTitle().toStdString()});
      // A later window at the same address is another window.
      QObject::connect(modal, &QObject::destroyed, &timer_, [this, modal] { known_.erase(modal); });
    }
    if (!steps_.empty() && modal->objectName().toStdString() == steps_.front().name) {
      Step step = std::move(steps_.front());
      steps_.pop_front();
      step.act(*modal);
    }
  }

  QTimer timer_;
  std::deque<Step> steps_;
  std::set<QWidget*> known_;
};

}  // namespace zt::app::testing
