#include "platform/http/http_url.h"

#include <gtest/gtest.h>

#include <string>

namespace zt::platform {
namespace {

TEST(HttpUrl, IsMadeFromItsPartsOrNotAtAll) {
  struct Case {
    const char* scheme;
    const char* host;
    const char* path;
    const char* query;
    const char* url;  // nullptr: refused
  };
  const Case cases[] = {
      {"https", "zentavo.example", "/updates.txt", "", "https://zentavo.example/updates.txt"},
      {"http", "127.0.0.1:8080", "/feeds/api/videos/abc_DEF-123", "v=2",
       "http://127.0.0.1:8080/feeds/api/videos/abc_DEF-123?v=2"},
      {"http", "[::1]:81", "/watch", "v=x", "http://[::1]:81/watch?v=x"},
      // A path part is encoded, so it cannot end the path or start a query.
      {"http", "video.example", "/a b?c#d", "", "http://video.example/a%20b%3fc%23d"},
      {"ftp", "video.example", "/x", "", nullptr},
      {"file", "", "/etc/passwd", "", nullptr},
      {"http", "user:pw@evil.example", "/x", "", nullptr},
      {"http", "evil.example/x", "/y", "", nullptr},
      {"http", "", "/x", "", nullptr},
      {"http", "video.example:0", "/x", "", nullptr},
      {"http", "video.example:99999", "/x", "", nullptr},
      {"http", "video.example", "x", "", nullptr},
      {"http", "video.example", "/x", "v=1#frag", nullptr},
      {"http", "video.example", "/x", "v=a b", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scheme << " " << c.host << " " << c.path << " " << c.query);
    std::string url = "left over";
    const Status s = makeHttpUrl(c.scheme, c.host, c.path, c.query, url);
    if (c.url) {
      EXPECT_TRUE(s.ok()) << s.message;
      EXPECT_EQ(url, c.url);
    } else {
      EXPECT_FALSE(s.ok());
      EXPECT_FALSE(s.message.empty());
      EXPECT_EQ(url, "");
    }
  }
}

}  // namespace
}  // namespace zt::platform
