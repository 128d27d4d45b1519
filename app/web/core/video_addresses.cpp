/*
 * Builds the feed and page addresses of a video from the configured hosts and sets the limits for
 * feed downloads. The Url functions all go through videoUrl, so they share one id check and one
 * way of failing.
 */
#include "app/web/core/video_addresses.h"

#include "app/web/core/feed_text.h"
#include "platform/http/http_url.h"

namespace zt::app::web {
namespace {

// An address of the video `id` (checked here, before any part is made of it).
std::string videoUrl(const std::string& host, std::string_view id, const std::string& path,
                     const std::string& query) {
  if (!IsValidYouTubeId(id)) return {};
  std::string url;
  // A refused id and an address that cannot be built look the same to callers: an empty string.
  if (!platform::makeHttpUrl("http", host, path, query, url).ok()) url.clear();
  return url;
}

std::string feedPath(std::string_view id) { return "/feeds/api/videos/" + std::string(id); }

}  // namespace

platform::HttpLimits VideoFeedLimits() {
  platform::HttpLimits limits;
  limits.connectTimeout = std::chrono::seconds(10);
  limits.totalTimeout = std::chrono::seconds(30);
  limits.maxBytes = 8 * 1024 * 1024;
  limits.maxRedirects = platform::kMaxHttpRedirects;
  return limits;
}

std::string VideoFeedUrl(const WebHosts& hosts, std::string_view id) {
  return videoUrl(hosts.videoFeed, id, feedPath(id), "v=2");
}

std::string CommentFeedUrl(const WebHosts& hosts, std::string_view id) {
  return videoUrl(hosts.videoFeed, id, feedPath(id) + "/comments", "v=2");
}

std::string WatchPageUrl(const WebHosts& hosts, std::string_view id) {
  return videoUrl(hosts.videoWeb, id, "/watch", "v=" + std::string(id));
}

// Joined directly, without videoUrl: the text has no scheme, and the id goes in as given.
std::string WatchPageText(const WebHosts& hosts, std::string_view id) {
  return hosts.videoWeb + "/watch?v=" + std::string(id);
}

}  // namespace zt::app::web
