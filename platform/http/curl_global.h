#pragma once
// libcurl's process-wide set-up, made once before the first use of the
// library from any thread (curl_global_init is not safe to race).

namespace zt::platform {

void ensureCurlGlobal();

}  // namespace zt::platform
