#pragma once
// Fetching a document over HTTP: a plain GET whose body goes into memory or
// into a file.
//
// Only http and https are spoken, on the first request and on every
// redirect; any other scheme ("file:", "ftp:" ...) fails as Unsupported
// without being touched. Every transfer keeps to its limits: a time to
// connect, a time for the whole transfer, a number of redirects followed
// (none by default, at most kMaxHttpRedirects) and a number of body bytes.
// The byte cap holds while the body arrives: an answer that announces more
// is refused before its body is read, and one that sends more is broken off
// at the cap, so no more than the cap is ever kept. An answer whose status
// is not 2xx is a failure (Rejected) that names the status. A redirect that
// is not followed (none allowed) counts as such an answer.
//
// A transfer can be cancelled from any thread through an HttpCancellation
// it was given; it then ends at once (Cancelled). Each call of a client is
// independent: a client may serve several threads, one transfer per call.
//
// GET into a file writes the body to a temporary file in the target's
// folder and renames it over the target only when the whole transfer
// succeeded; on any failure the target stays as it was and no temporary
// file is left.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/shell/status.h"

namespace zt::platform {

inline constexpr int kMaxHttpRedirects = 5;

struct HttpLimits {
  std::chrono::milliseconds connectTimeout{10'000};
  std::chrono::milliseconds totalTimeout{30'000};
  std::uint64_t maxBytes = 1024 * 1024;
  // Redirects followed, 0 to kMaxHttpRedirects (values outside are clamped).
  int maxRedirects = 0;
};

// What a transfer met, failed or not.
struct HttpAnswer {
  long statusCode = 0;      // HTTP status of the last answer; 0 when none came
  int redirects = 0;        // redirects followed
  std::uint64_t bytes = 0;  // body bytes received (and kept)
};

// A flag that ends the transfers given it. Thread-safe; once cancelled it
// stays so, and a transfer started with it fails at once.
class HttpCancellation {
 public:
  void cancel();
  bool cancelled() const;

  // For clients: `wake` is called (under a lock) by cancel() while it is
  // attached, so that a transfer waiting on the network notices at once.
  // Detaching waits for a cancel() under way.
  void attach(std::function<void()> wake);
  void detach();

 private:
  std::atomic<bool> cancelled_{false};
  std::mutex mutex_;  // guards wake_
  std::function<void()> wake_;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;

  // The body into `body` (empty on failure).
  virtual Status get(const std::string& url, const HttpLimits& limits, std::string& body,
                     HttpAnswer* answer = nullptr, HttpCancellation* cancel = nullptr) = 0;

  // The body into the file `path` (its folder must exist), replacing it only
  // on success.
  virtual Status getToFile(const std::string& url, const HttpLimits& limits, const std::string& path,
                           HttpAnswer* answer = nullptr, HttpCancellation* cancel = nullptr) = 0;
};

// The client of the program, on libcurl.
std::unique_ptr<HttpClient> makeCurlHttpClient();

}  // namespace zt::platform
