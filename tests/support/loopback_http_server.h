#pragma once
// A small HTTP/1.1 server for tests, on 127.0.0.1 at a port the system
// picks. It answers GET requests from a table of routes (a request target,
// such as "/updates.txt" or "/feeds/api/videos/x?v=2", to a status, a
// body, a delay before the answer, a redirect, a long generated body with
// or without a length). Each connection is served on a thread of its own,
// so a held answer does not hold up the next request, and is closed after
// its answer. It contacts no other address. It stops by itself after a
// bounded number of requests or a lifetime, and at once when destroyed,
// even in the middle of a delay or a long body. A target not in the table
// is answered 404.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zt::testing {

struct HttpRoute {
  int status = 200;
  std::string body;
  std::string contentType = "text/plain";
  std::string location;                // a Location header when not empty
  std::chrono::milliseconds delay{0};  // waited before the answer starts
  std::uint64_t generatedBytes = 0;    // when not 0: a body of that many "x" made while sending
  bool withLength = true;              // a Content-Length header (else the connection's end ends the body)
  std::optional<std::uint64_t> announcedLength;  // a Content-Length other than the body's (a cut answer)
};

// The usual routes.
inline HttpRoute answerRoute(std::string body, int status = 200, std::string contentType = "text/plain") {
  HttpRoute r;
  r.status = status;
  r.body = std::move(body);
  r.contentType = std::move(contentType);
  return r;
}
inline HttpRoute redirectRoute(std::string location, int status = 302) {
  HttpRoute r;
  r.status = status;
  r.location = std::move(location);
  return r;
}
inline HttpRoute delayedRoute(std::string body, std::chrono::milliseconds delay) {
  HttpRoute r = answerRoute(std::move(body));
  r.delay = delay;
  return r;
}
inline HttpRoute generatedRoute(std::uint64_t bytes, bool withLength) {
  HttpRoute r;
  r.generatedBytes = bytes;
  r.withLength = withLength;
  return r;
}
// An answer that announces more than it sends before the connection ends.
inline HttpRoute cutRoute(std::string body, std::uint64_t announced) {
  HttpRoute r = answerRoute(std::move(body));
  r.announcedLength = announced;
  return r;
}

class LoopbackHttpServer {
 public:
  explicit LoopbackHttpServer(std::map<std::string, HttpRoute> routes = {}, int maxRequests = 64,
                              std::chrono::seconds lifetime = std::chrono::seconds(120))
      : routes_(std::move(routes)), maxRequests_(maxRequests) {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (listen_ < 0 || wake_ < 0) std::abort();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listen_, 16) != 0 ||
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      std::abort();
    }
    port_ = ntohs(address.sin_port);
    deadline_ = std::chrono::steady_clock::now() + lifetime;
    thread_ = std::thread([this] { serve(); });
  }

  ~LoopbackHttpServer() {
    stop();
    ::close(listen_);
    ::close(wake_);
  }
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  void setRoute(const std::string& target, HttpRoute route) {
    std::lock_guard lock(mutex_);
    routes_[target] = std::move(route);
  }

  int port() const { return port_; }
  // "127.0.0.1:<port>", the form of a host setting.
  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
  std::string url(const std::string& target) const { return "http://" + host() + target; }

  // The request targets received, in order.
  std::vector<std::string> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  std::size_t requestCount() const { return requestCount_.load(); }
  // Body bytes sent over all answers.
  std::uint64_t bodyBytesSent() const { return bodyBytesSent_.load(); }

  // Ends serving; an answer under way is broken off.
  void stop() {
    if (!thread_.joinable()) return;
    const std::uint64_t one = 1;
    (void)!::write(wake_, &one, sizeof one);
    thread_.join();
  }

 private:
  // Waits until fd is ready for `events` or the server is told to stop;
  // false for a stop, an error or the time running out.
  bool waitFor(int fd, short events, int timeoutMs) {
    pollfd fds[2] = {{fd, events, 0}, {wake_, POLLIN, 0}};
    const int n = ::poll(fds, 2, timeoutMs);
    if (n <= 0 || (fds[1].revents & POLLIN)) return false;
    return (fds[0].revents & events) != 0;
  }

  bool stopping() {
    pollfd fd{wake_, POLLIN, 0};
    return ::poll(&fd, 1, 0) > 0;
  }

  // A delay that ends early when the server stops; false then.
  bool pause(std::chrono::milliseconds delay) {
    if (delay.count() <= 0) return true;
    pollfd fd{wake_, POLLIN, 0};
    return ::poll(&fd, 1, static_cast<int>(delay.count())) == 0;
  }

  bool sendAll(int fd, const char* data, std::size_t size, bool body) {
    while (size > 0) {
      if (!waitFor(fd, POLLOUT, 10'000)) return false;
      const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
      if (n <= 0) return false;
      data += n;
      size -= std::size_t(n);
      if (body) bodyBytesSent_ += std::uint64_t(n);
    }
    return true;
  }

  static const char* reason(int status) {
    switch (status) {
      case 200: return "OK";
      case 301: return "Moved Permanently";
      case 302: return "Found";
      case 403: return "Forbidden";
      case 404: return "Not Found";
      case 500: return "Internal Server Error";
      default: return "Status";
    }
  }

  void answer(int fd) {
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
      if (head.size() > 65536 || !waitFor(fd, POLLIN, 10'000)) return;
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      head.append(buffer, std::size_t(n));
    }
    const std::size_t firstSpace = head.find(' ');
    const std::size_t secondSpace = head.find(' ', firstSpace + 1);
    if (firstSpace == std::string::npos || secondSpace == std::string::npos) return;
    const std::string target = head.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    HttpRoute route;
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(target);
      const auto it = routes_.find(target);
      if (it != routes_.end()) {
        route = it->second;
      } else {
        route.status = 404;
        route.body = "no such route";
      }
    }
    ++requestCount_;
    if (!pause(route.delay)) return;
    const std::uint64_t length = route.generatedBytes > 0 ? route.generatedBytes : route.body.size();
    std::string reply = "HTTP/1.1 " + std::to_string(route.status) + " " + reason(route.status) +
                        "\r\nContent-Type: " + route.contentType + "\r\nConnection: close\r\n";
    if (!route.location.empty()) reply += "Location: " + route.location + "\r\n";
    if (route.withLength) {
      reply += "Content-Length: " + std::to_string(route.announcedLength.value_or(length)) + "\r\n";
    }
    reply += "\r\n";
    if (!sendAll(fd, reply.data(), reply.size(), false)) return;
    if (route.generatedBytes == 0) {
      (void)sendAll(fd, route.body.data(), route.body.size(), true);
      return;
    }
    const std::string chunk(64 * 1024, 'x');
    for (std::uint64_t left = route.generatedBytes; left > 0;) {
      const std::size_t n = std::size_t(std::min<std::uint64_t>(left, chunk.size()));
      if (!sendAll(fd, chunk.data(), n, true)) return;
      left -= n;
    }
  }

  void serve() {
    int served = 0;
    while (served < maxRequests_) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ -
                                                                              std::chrono::steady_clock::now());
      if (left.count() <= 0 || stopping()) break;
      if (!waitFor(listen_, POLLIN, static_cast<int>(std::min<long long>(left.count(), 1'000'000)))) {
        if (stopping()) break;
        continue;
      }
      const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      ++served;
      connections_.emplace_back([this, fd] {
        answer(fd);
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
      });
    }
    for (std::thread& t : connections_) t.join();
  }

  mutable std::mutex mutex_;
  std::map<std::string, HttpRoute> routes_;
  std::vector<std::string> requests_;
  std::atomic<std::size_t> requestCount_{0};
  std::atomic<std::uint64_t> bodyBytesSent_{0};
  const int maxRequests_;
  int listen_ = -1;
  int wake_ = -1;
  int port_ = 0;
  std::chrono::steady_clock::time_point deadline_;
  std::thread thread_;
  std::vector<std::thread> connections_;  // of the serving thread only
};

// A port on 127.0.0.1 that refuses connections while the object lives: it
// is bound, so nothing else gets it, but nothing listens on it.
class RefusingLoopbackPort {
 public:
  RefusingLoopbackPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      std::abort();
    }
    port_ = ntohs(address.sin_port);
  }
  ~RefusingLoopbackPort() { ::close(fd_); }
  RefusingLoopbackPort(const RefusingLoopbackPort&) = delete;
  RefusingLoopbackPort& operator=(const RefusingLoopbackPort&) = delete;

  int port() const { return port_; }
  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace zt::testing
