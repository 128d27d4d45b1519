#pragma once
// Web addresses made from their parts by libcurl's URL parser, so that a
// part can never change the meaning of another.
//
// `scheme` is "http" or "https"; `host` a host name or address with an
// optional ":port" and nothing else (no credentials, no path); `path`
// starts with "/" and is percent-encoded where it needs to be (its "/" are
// kept); `query` is the text after "?", taken as it is and left out when
// empty. Anything else fails with a clear text and leaves `url` empty.

#include <string>
#include <string_view>

#include "platform/shell/status.h"

namespace zt::platform {

Status makeHttpUrl(std::string_view scheme, std::string_view host, std::string_view path, std::string_view query,
                   std::string& url);

}  // namespace zt::platform
