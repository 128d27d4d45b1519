#pragma once
// The video service's addresses: the data feed of a video and of its
// comments on the feed host, and the watch page on the web host (hosts are
// settings). Each is made only for a valid video id (feed_text.h), so a
// pasted or stored text can never reach an address.
//
// The feeds are fetched with up to 5 redirects, 8 MiB at most and the
// time-outs of 10 s to connect and 30 s in all.

#include <string>
#include <string_view>

#include "foundation/identity.h"
#include "platform/http/http_client.h"

namespace zt::app::web {

platform::HttpLimits VideoFeedLimits();

// "http://<feed host>/feeds/api/videos/<id>?v=2"; empty for an invalid id.
std::string VideoFeedUrl(const WebHosts& hosts, std::string_view id);
// "http://<feed host>/feeds/api/videos/<id>/comments?v=2"; empty for an invalid id.
std::string CommentFeedUrl(const WebHosts& hosts, std::string_view id);
// "http://<web host>/watch?v=<id>"; empty for an invalid id.
std::string WatchPageUrl(const WebHosts& hosts, std::string_view id);
// The watch page's address without its scheme, as a row of a video that
// did not load names it: "<web host>/watch?v=<id>" (the id as it is).
std::string WatchPageText(const WebHosts& hosts, std::string_view id);

}  // namespace zt::app::web
