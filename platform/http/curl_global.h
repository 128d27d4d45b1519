#pragma once
// libcurl, opened with the first transfer or address made instead of with
// the program (it and the TLS, Kerberos and LDAP libraries it brings would be
// loaded with every start), and its process-wide set-up, made once before
// the first use of the library from any thread (curl_global_init is not
// safe to race). The calls of cu:: are libcurl's own functions.

#include <curl/curl.h>

#include "platform/shell/status.h"

// The functions the client and the address maker call.
#define ZT_CURL_FUNCTIONS(X)                                                                                  \
  X(curl_easy_cleanup) X(curl_easy_getinfo) X(curl_easy_init) X(curl_easy_setopt) X(curl_easy_strerror)   \
  X(curl_free) X(curl_global_init) X(curl_multi_add_handle) X(curl_multi_cleanup) X(curl_multi_info_read) \
  X(curl_multi_init) X(curl_multi_perform) X(curl_multi_poll) X(curl_multi_remove_handle)                 \
  X(curl_multi_wakeup) X(curl_url) X(curl_url_cleanup) X(curl_url_get) X(curl_url_set) X(curl_url_strerror)

namespace zt::platform {

// Opens libcurl and sets it up, once (any thread, any number of times); a
// library that cannot be opened says so, every time.
Status ensureCurlGlobal();

namespace cu {

#define ZT_CURL_DECLARE(name) extern decltype(&::name) name;
ZT_CURL_FUNCTIONS(ZT_CURL_DECLARE)
#undef ZT_CURL_DECLARE

}  // namespace cu

}  // namespace zt::platform
