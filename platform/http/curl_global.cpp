#include "platform/http/curl_global.h"

#include <curl/curl.h>

#include <mutex>

namespace zt::platform {

void ensureCurlGlobal() {
  static std::once_flag once;
  // A failed set-up shows later as a failed transfer with curl's own text.
  std::call_once(once, [] { (void)curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace zt::platform
