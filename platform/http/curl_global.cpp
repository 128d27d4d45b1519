#include "platform/http/curl_global.h"

#include <string>

#include "platform/shell/loaded_libraries.h"

namespace zt::platform {

namespace cu {

#define ZT_CURL_DEFINE(name) decltype(&::name) name = nullptr;
ZT_CURL_FUNCTIONS(ZT_CURL_DEFINE)
#undef ZT_CURL_DEFINE

}  // namespace cu

namespace {

Status open() {
#define ZT_CURL_SLOT(name) ZT_LIBRARY_FUNCTION(cu, name)
  Status loaded = loadLibraryFunctions("libcurl", {"libcurl.so.4"}, {ZT_CURL_FUNCTIONS(ZT_CURL_SLOT)});
#undef ZT_CURL_SLOT
  // A failed set-up shows later as a failed transfer with curl's own text.
  if (loaded.ok()) (void)cu::curl_global_init(CURL_GLOBAL_DEFAULT);
  return loaded;
}

}  // namespace

Status ensureCurlGlobal() {
  static const Status opened = open();
  return opened;
}

}  // namespace zt::platform
