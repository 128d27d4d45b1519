// The HTTP client on libcurl. Each transfer runs on the calling thread in a
// multi handle of its own, so that a cancellation from another thread can
// wake its wait on the network (curl_multi_wakeup) instead of waiting for
// the next time-out.

#include <curl/curl.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

#include "platform/http/curl_global.h"
#include "platform/http/http_client.h"
#include "platform/shell/file_replacement.h"

namespace zt::platform {
namespace {

// Where a body goes; false when it could not take the bytes.
class BodySink {
 public:
  virtual ~BodySink() = default;
  virtual bool take(const char* data, std::size_t size) = 0;
};

class StringSink final : public BodySink {
 public:
  explicit StringSink(std::string& out) : out_(out) {}
  bool take(const char* data, std::size_t size) override {
    out_.append(data, size);
    return true;
  }

 private:
  std::string& out_;
};

class FileSink final : public BodySink {
 public:
  explicit FileSink(FileReplacement& file) : file_(file) {}
  bool take(const char* data, std::size_t size) override {
    status_ = file_.write(std::string_view(data, size));
    return status_.ok();
  }
  const Status& status() const { return status_; }

 private:
  FileReplacement& file_;
  Status status_;
};

struct Receiving {
  BodySink* sink = nullptr;
  std::uint64_t cap = 0;
  std::uint64_t received = 0;
  bool overCap = false;
  bool sinkFailed = false;
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* r = static_cast<Receiving*>(user);
  const std::size_t bytes = size * count;
  if (bytes > r->cap - r->received) {
    r->overCap = true;
    return 0;  // anything but `bytes` breaks the transfer off
  }
  if (!r->sink->take(data, bytes)) {
    r->sinkFailed = true;
    return 0;
  }
  r->received += bytes;
  return bytes;
}

struct EasyDeleter {
  void operator()(CURL* e) const { cu::curl_easy_cleanup(e); }
};
struct MultiDeleter {
  void operator()(CURLM* m) const { cu::curl_multi_cleanup(m); }
};

long milliseconds(std::chrono::milliseconds value) {
  return static_cast<long>(std::clamp<std::chrono::milliseconds::rep>(value.count(), 1, 24L * 3600 * 1000));
}

bool isSuccess(long code) { return code >= 200 && code <= 299; }

// The multi handle of one transfer, attached to its cancellation while it runs.
class CancellationLink {
 public:
  CancellationLink(HttpCancellation* cancel, CURLM* multi) : cancel_(cancel) {
    if (cancel_) cancel_->attach([multi] { cu::curl_multi_wakeup(multi); });
  }
  ~CancellationLink() {
    if (cancel_) cancel_->detach();
  }
  CancellationLink(const CancellationLink&) = delete;
  CancellationLink& operator=(const CancellationLink&) = delete;

 private:
  HttpCancellation* cancel_;
};

class CurlHttpClient final : public HttpClient {
 public:
  // libcurl and its TLS library are set up by the first transfer: a
  // program that makes a client at start and asks nothing yet pays nothing.
  CurlHttpClient() = default;

  Status get(const std::string& url, const HttpLimits& limits, std::string& body, HttpAnswer* answer,
             HttpCancellation* cancel) override {
    body.clear();
    StringSink sink(body);
    Status s = transfer(url, limits, sink, answer, cancel);
    if (!s.ok()) {
      body.clear();
      body.shrink_to_fit();
    }
    return s;
  }

  Status getToFile(const std::string& url, const HttpLimits& limits, const std::string& path, HttpAnswer* answer,
                   HttpCancellation* cancel) override {
    if (answer) *answer = {};
    FileReplacement file;
    if (Status s = file.begin(path); !s.ok()) return s;
    FileSink sink(file);
    Status s = transfer(url, limits, sink, answer, cancel);
    if (!s.ok()) {
      if (s.kind == ErrorKind::WriteFailed && !sink.status().ok()) s.message += ": " + sink.status().message;
      file.abandon();
      return s;
    }
    if (Status c = file.commit(); !c.ok()) return c;
    return s;
  }

 private:
  Status transfer(const std::string& url, const HttpLimits& limits, BodySink& sink, HttpAnswer* answer,
                  HttpCancellation* cancel) {
    if (answer) *answer = {};
    if (cancel && cancel->cancelled()) return Status::failure(ErrorKind::Cancelled, url + ": cancelled");
    if (Status loaded = ensureCurlGlobal(); !loaded.ok()) return Status::failure(loaded.kind, url + ": " + loaded.message);
    std::unique_ptr<CURL, EasyDeleter> easy(cu::curl_easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi(cu::curl_multi_init());
    if (!easy || !multi) return Status::failure(ErrorKind::Failed, url + ": libcurl could not be set up");

    Receiving receiving;
    receiving.sink = &sink;
    receiving.cap = limits.maxBytes;
    char detail[CURL_ERROR_SIZE] = {};
    const int redirects = std::clamp(limits.maxRedirects, 0, kMaxHttpRedirects);
    CURL* e = easy.get();
    cu::curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    cu::curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    cu::curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    cu::curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, redirects > 0 ? 1L : 0L);
    cu::curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(redirects));
    cu::curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(limits.connectTimeout));
    cu::curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, milliseconds(limits.totalTimeout));
    if (limits.maxBytes > 0 && limits.maxBytes < std::uint64_t(std::numeric_limits<curl_off_t>::max())) {
      // Refuses an answer that announces a longer body before reading it.
      cu::curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    }
    cu::curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
    cu::curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    cu::curl_easy_setopt(e, CURLOPT_ERRORBUFFER, detail);
    cu::curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBody);
    cu::curl_easy_setopt(e, CURLOPT_WRITEDATA, &receiving);

    CURLcode result = CURLE_OK;
    bool cancelled = false;
    {
      if (cu::curl_multi_add_handle(multi.get(), e) != CURLM_OK) {
        return Status::failure(ErrorKind::Failed, url + ": libcurl could not start the transfer");
      }
      CancellationLink link(cancel, multi.get());
      int running = 1;
      while (true) {
        if (cancel && cancel->cancelled()) {
          cancelled = true;
          break;
        }
        if (cu::curl_multi_perform(multi.get(), &running) != CURLM_OK) {
          result = CURLE_FAILED_INIT;
          break;
        }
        if (running == 0) {
          int queued = 0;
          while (CURLMsg* msg = cu::curl_multi_info_read(multi.get(), &queued)) {
            if (msg->msg == CURLMSG_DONE) result = msg->data.result;
          }
          break;
        }
        // Wakes for the network, for curl's own timers (the time-outs
        // among them) and for a cancellation.
        if (cu::curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr) != CURLM_OK) {
          result = CURLE_FAILED_INIT;
          break;
        }
      }
    }

    long code = 0;
    long followed = 0;
    cu::curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &code);
    cu::curl_easy_getinfo(e, CURLINFO_REDIRECT_COUNT, &followed);
    cu::curl_multi_remove_handle(multi.get(), e);
    if (answer) {
      answer->statusCode = code;
      answer->redirects = static_cast<int>(followed);
      answer->bytes = receiving.received;
    }
    const std::string why = detail[0] != '\0' ? std::string(" (") + detail + ")" : std::string();
    if (cancelled) return Status::failure(ErrorKind::Cancelled, url + ": cancelled");
    switch (result) {
      case CURLE_OK:
        if (!isSuccess(code)) {
          return Status::failure(ErrorKind::Rejected, url + ": the server answered " + std::to_string(code) +
                                                          (code >= 300 && code <= 399 ? ", a redirect not followed"
                                                                                      : ""));
        }
        return Status::success();
      case CURLE_HTTP_RETURNED_ERROR:
        return Status::failure(ErrorKind::Rejected, url + ": the server answered " + std::to_string(code));
      case CURLE_UNSUPPORTED_PROTOCOL:
        return Status::failure(ErrorKind::Unsupported,
                               url + ": an address other than http or https was refused" + why);
      case CURLE_TOO_MANY_REDIRECTS:
        return Status::failure(ErrorKind::Failed,
                               url + ": more than " + std::to_string(redirects) + " redirects" + why);
      case CURLE_OPERATION_TIMEDOUT:
        return Status::failure(ErrorKind::TimedOut, url + ": no complete answer in time" + why);
      case CURLE_FILESIZE_EXCEEDED:
        return Status::failure(ErrorKind::TooLarge, url + ": the answer is larger than " +
                                                        std::to_string(limits.maxBytes) + " bytes");
      case CURLE_WRITE_ERROR:
        if (receiving.overCap) {
          return Status::failure(ErrorKind::TooLarge, url + ": the answer is larger than " +
                                                          std::to_string(limits.maxBytes) + " bytes");
        }
        return Status::failure(ErrorKind::WriteFailed, url + ": the answer could not be stored");
      case CURLE_URL_MALFORMAT:
        return Status::failure(ErrorKind::Failed, url + ": not a valid address" + why);
      case CURLE_COULDNT_RESOLVE_PROXY:
      case CURLE_COULDNT_RESOLVE_HOST:
      case CURLE_COULDNT_CONNECT:
        return Status::failure(ErrorKind::NetworkFailed, url + ": could not connect" + why);
      default:
        return Status::failure(ErrorKind::NetworkFailed,
                               url + ": the transfer failed: " + cu::curl_easy_strerror(result) + why);
    }
  }
};

}  // namespace

std::unique_ptr<HttpClient> makeCurlHttpClient() { return std::make_unique<CurlHttpClient>(); }

}  // namespace zt::platform
