#include "platform/http/http_url.h"

#include <curl/curl.h>

#include <memory>

#include "platform/http/curl_global.h"

namespace zt::platform {
namespace {

struct UrlDeleter {
  void operator()(CURLU* u) const { cu::curl_url_cleanup(u); }
};

bool isNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool isHexOrColon(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
}

// Splits "name", "name:port", "[v6]" or "[v6]:port"; false for anything else.
bool splitHost(std::string_view host, std::string_view& name, std::string_view& port) {
  std::string_view rest;
  if (!host.empty() && host.front() == '[') {
    const std::size_t close = host.find(']');
    if (close == std::string_view::npos || close < 2) return false;
    for (char c : host.substr(1, close - 1)) {
      if (!isHexOrColon(c)) return false;
    }
    name = host.substr(0, close + 1);
    rest = host.substr(close + 1);
  } else {
    const std::size_t colon = host.find(':');
    name = host.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view{} : host.substr(colon);
    if (name.empty() || name.front() == '.' || name.front() == '-') return false;
    for (char c : name) {
      if (!isNameCharacter(c)) return false;
    }
  }
  if (rest.empty()) {
    port = {};
    return true;
  }
  if (rest.front() != ':' || rest.size() < 2 || rest.size() > 6) return false;
  port = rest.substr(1);
  unsigned value = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + unsigned(c - '0');
  }
  return value >= 1 && value <= 65535;
}

bool plainQuery(std::string_view query) {
  for (char c : query) {
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f || c == '#') return false;
  }
  return true;
}

}  // namespace

Status makeHttpUrl(std::string_view scheme, std::string_view host, std::string_view path, std::string_view query,
                   std::string& url) {
  url.clear();
  if (scheme != "http" && scheme != "https") {
    return Status::failure(ErrorKind::Unsupported, "only http and https addresses are made, not \"" +
                                                       std::string(scheme) + "\"");
  }
  std::string_view name, port;
  if (!splitHost(host, name, port)) {
    return Status::failure(ErrorKind::Failed, "not a host name: \"" + std::string(host) + "\"");
  }
  if (path.empty() || path.front() != '/') {
    return Status::failure(ErrorKind::Failed, "a path must start with \"/\": \"" + std::string(path) + "\"");
  }
  if (!plainQuery(query)) {
    return Status::failure(ErrorKind::Failed, "a query holds a blank, a control character or \"#\"");
  }
  if (Status loaded = ensureCurlGlobal(); !loaded.ok()) return loaded;
  std::unique_ptr<CURLU, UrlDeleter> u(cu::curl_url());
  if (!u) return Status::failure(ErrorKind::Failed, "no memory for an address");
  const std::string s(scheme), n(name), p(port), pa(path), q(query);
  CURLUcode rc = cu::curl_url_set(u.get(), CURLUPART_SCHEME, s.c_str(), 0);
  if (rc == CURLUE_OK) rc = cu::curl_url_set(u.get(), CURLUPART_HOST, n.c_str(), 0);
  if (rc == CURLUE_OK && !p.empty()) rc = cu::curl_url_set(u.get(), CURLUPART_PORT, p.c_str(), 0);
  if (rc == CURLUE_OK) rc = cu::curl_url_set(u.get(), CURLUPART_PATH, pa.c_str(), CURLU_URLENCODE);
  if (rc == CURLUE_OK && !q.empty()) rc = cu::curl_url_set(u.get(), CURLUPART_QUERY, q.c_str(), 0);
  char* text = nullptr;
  if (rc == CURLUE_OK) rc = cu::curl_url_get(u.get(), CURLUPART_URL, &text, 0);
  if (rc != CURLUE_OK) {
    return Status::failure(ErrorKind::Failed,
                           std::string("the address could not be made: ") + cu::curl_url_strerror(rc));
  }
  url = text;
  cu::curl_free(text);
  return Status::success();
}

}  // namespace zt::platform
