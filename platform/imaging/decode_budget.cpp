#include "platform/imaging/decode_budget.h"

#include <limits>
#include <string>
#include <utility>

namespace zt::imaging {

namespace {

constexpr std::size_t kSaturated = std::numeric_limits<std::size_t>::max();

std::string mebibytes(std::size_t bytes) {
  if (bytes == kSaturated) return "more than the address space";
  return std::to_string((bytes + (std::size_t(1) << 20) - 1) >> 20) + " MiB";
}

}  // namespace

DecodeBudget::Reservation::Reservation(Reservation&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), bytes_(std::exchange(other.bytes_, 0)) {}

DecodeBudget::Reservation& DecodeBudget::Reservation::operator=(Reservation&& other) noexcept {
  if (this != &other) {
    release();
    budget_ = std::exchange(other.budget_, nullptr);
    bytes_ = std::exchange(other.bytes_, 0);
  }
  return *this;
}

void DecodeBudget::Reservation::release() {
  if (budget_) budget_->give(bytes_);
  budget_ = nullptr;
  bytes_ = 0;
}

DecodeBudget::DecodeBudget(std::size_t totalBytes, std::chrono::milliseconds waitLimit)
    : total_(totalBytes), waitLimit_(waitLimit) {}

DecodeBudget& DecodeBudget::shared() {
  static DecodeBudget budget(kDecodeBudgetBytes);
  return budget;
}

Status DecodeBudget::reserve(std::size_t bytes, std::string_view what, Reservation& out) {
  out.release();
  if (bytes == 0) return Status::success();
  const std::string prefix = std::string(what) + ": ";
  if (bytes > total_) {
    return Status::failure(ErrorKind::TooLarge, prefix + "the picture needs " + mebibytes(bytes) +
                                                    " to decode, more than the " + mebibytes(total_) +
                                                    " picture decoding may use");
  }
  std::unique_lock lock(mutex_);
  if (total_ - inUse_ < bytes) {
    ++waiting_;
    const bool fits =
        released_.wait_for(lock, waitLimit_, [&] { return total_ - inUse_ >= bytes; });
    --waiting_;
    if (!fits) {
      return Status::failure(ErrorKind::TooLarge, prefix + "the picture needs " + mebibytes(bytes) +
                                                      " to decode and other pictures being decoded hold " +
                                                      mebibytes(inUse_) + " of the " + mebibytes(total_));
    }
  }
  inUse_ += bytes;
  if (inUse_ > highWater_) highWater_ = inUse_;
  out.budget_ = this;
  out.bytes_ = bytes;
  return Status::success();
}

void DecodeBudget::give(std::size_t bytes) {
  {
    std::lock_guard lock(mutex_);
    inUse_ -= bytes;
  }
  released_.notify_all();
}

std::size_t DecodeBudget::inUse() const {
  std::lock_guard lock(mutex_);
  return inUse_;
}

std::size_t DecodeBudget::highWater() const {
  std::lock_guard lock(mutex_);
  return highWater_;
}

void DecodeBudget::resetHighWater() {
  std::lock_guard lock(mutex_);
  highWater_ = inUse_;
}

int DecodeBudget::waiting() const {
  std::lock_guard lock(mutex_);
  return waiting_;
}

std::size_t budgetBytes(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  std::uint64_t ab = 0, abc = 0;
  if (__builtin_mul_overflow(a, b, &ab) || __builtin_mul_overflow(ab, c, &abc) || abc > kSaturated)
    return kSaturated;
  return std::size_t(abc);
}

std::size_t budgetSum(std::size_t a, std::size_t b) { return a > kSaturated - b ? kSaturated : a + b; }

}  // namespace zt::imaging
