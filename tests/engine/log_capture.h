#pragma once
// Catches the lines of the application log while it lives and gives the
// previous writer back afterwards.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/app_log.h"

namespace zt::engine::testing {

class LogCapture {
 public:
  LogCapture() : lines_(std::make_shared<Lines>()) {
    previous_ = AppLog().SetLineWriter(std::make_unique<Writer>(lines_));
  }
  ~LogCapture() { AppLog().SetLineWriter(std::move(previous_)); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> lines() const {
    std::lock_guard lock(lines_->mutex);
    return lines_->lines;
  }
  // Lines that begin with `prefix` ("W: ", "E: ").
  std::vector<std::string> linesStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : lines()) {
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    }
    return out;
  }

 private:
  struct Lines {
    std::mutex mutex;
    std::vector<std::string> lines;
  };
  class Writer : public TAppLog::LineWriter {
   public:
    explicit Writer(std::shared_ptr<Lines> lines) : lines_(std::move(lines)) {}
    void WriteLine(const std::string& line) override {
      std::lock_guard lock(lines_->mutex);
      lines_->lines.push_back(line);
    }

   private:
    std::shared_ptr<Lines> lines_;
  };

  std::shared_ptr<Lines> lines_;
  std::unique_ptr<TAppLog::LineWriter> previous_;
};

}  // namespace zt::engine::testing
