#pragma once
// The working memory of the picture decoders, one budget for the whole
// process.
//
// Every decoder works out, from the header and before it allocates anything
// of the picture's size, how much memory the decode will hold at its peak:
// the picture it returns, its own buffers and those of the library it
// drives (a progressive JPEG's coefficients, CMYK rows, TIFF strips, PNG
// rows, a camera RAW's sensor data, ...). It reserves that much here and
// keeps the reservation until it returns. Several threads decode at once
// (the picture loader's workers); together their reservations never exceed
// the total:
//   - a request larger than the whole budget fails at once;
//   - a request that fits the total but not what is free now waits, up to
//     the wait limit, for other decodes to release theirs, then fails.
// Either failure is a TooLarge status with a clear text, which the reader
// returns as its own error (and the engine shows its replacement picture).

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>

#include "platform/imaging/image_types.h"

namespace zt::imaging {

// What every decode in flight may hold together: 1 GiB.
constexpr std::size_t kDecodeBudgetBytes = std::size_t(1) << 30;
// How long a decode waits for others to release memory.
constexpr std::chrono::milliseconds kDecodeBudgetWait{30000};

class DecodeBudget {
 public:
  // Memory held for one decode; released when it goes out of scope.
  class Reservation {
   public:
    Reservation() = default;
    ~Reservation() { release(); }
    Reservation(Reservation&& other) noexcept;
    Reservation& operator=(Reservation&& other) noexcept;
    Reservation(const Reservation&) = delete;
    Reservation& operator=(const Reservation&) = delete;

    std::size_t bytes() const { return bytes_; }
    void release();

   private:
    friend class DecodeBudget;
    DecodeBudget* budget_ = nullptr;
    std::size_t bytes_ = 0;
  };

  explicit DecodeBudget(std::size_t totalBytes, std::chrono::milliseconds waitLimit = kDecodeBudgetWait);
  DecodeBudget(const DecodeBudget&) = delete;
  DecodeBudget& operator=(const DecodeBudget&) = delete;

  // The one budget every decoder reserves from.
  static DecodeBudget& shared();

  // Reserves `bytes` into `out` (which first releases what it held). `what`
  // opens the error text ("JPEG", "PNG", ...). A reservation of 0 bytes
  // always succeeds.
  [[nodiscard]] Status reserve(std::size_t bytes, std::string_view what, Reservation& out);

  std::size_t total() const { return total_; }
  std::size_t inUse() const;
  // The most ever held at once since construction or the last reset.
  std::size_t highWater() const;
  void resetHighWater();
  // How many requests are waiting for memory now.
  int waiting() const;

 private:
  void give(std::size_t bytes);

  const std::size_t total_;
  const std::chrono::milliseconds waitLimit_;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  std::size_t inUse_ = 0;
  std::size_t highWater_ = 0;
  int waiting_ = 0;
};

// Sizes for the reservations: a * b (* c) bytes, saturating instead of
// wrapping, so a hostile header can only ask for too much, never too little.
std::size_t budgetBytes(std::uint64_t a, std::uint64_t b, std::uint64_t c = 1);
std::size_t budgetSum(std::size_t a, std::size_t b);

}  // namespace zt::imaging
