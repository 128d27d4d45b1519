#pragma once
// A clipboard in memory, for tests: one content at a time, as a real
// clipboard holds, and a switch that makes it refuse to take data.

#include <string>

#include "platform/ui/clipboard_port.h"

namespace zt::ui {

class MemoryClipboard final : public ClipboardPort {
 public:
  bool setData(std::string_view Format, std::string Bytes) override {
    ++writes_;
    if (refuse_) return false;
    format_ = std::string(Format);
    bytes_ = std::move(Bytes);
    held_ = true;
    return true;
  }
  bool hasFormat(std::string_view Format) const override { return held_ && Format == format_; }
  std::optional<std::string> data(std::string_view Format, std::size_t MaxBytes) const override {
    if (!hasFormat(Format) || bytes_.size() > MaxBytes) return std::nullopt;
    return bytes_;
  }

  // What another program would put there.
  void put(std::string Format, std::string Bytes) {
    format_ = std::move(Format);
    bytes_ = std::move(Bytes);
    held_ = true;
  }
  void clear() {
    held_ = false;
    format_.clear();
    bytes_.clear();
  }
  // While on, setData fails and leaves the content as it is.
  void setRefuse(bool refuse) { refuse_ = refuse; }

  const std::string& format() const { return format_; }
  const std::string& bytes() const { return bytes_; }
  int writes() const { return writes_; }

 private:
  bool held_ = false;
  bool refuse_ = false;
  int writes_ = 0;
  std::string format_;
  std::string bytes_;
};

}  // namespace zt::ui
